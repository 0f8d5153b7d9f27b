/*
 * Opens WAV (RIFF, RF64 and BW64), AIFF, AIFC and FLAC files as AudioFiles::Input streams of float
 * samples, and writes 32-bit float WAV carrying a software tag. Input::open identifies the format
 * from the first 12 bytes, and steps over an ID3v2 tag in front of FLAC. WAV and AIFF headers are
 * walked chunk by chunk into a PcmLayout and checked. They then become a PcmInput that decodes the
 * interleaved bytes through one function chosen per encoding. FLAC goes through libFLAC in
 * FlacInput. Every failure throws CommandError with a message naming the file. isOurWav recognises
 * files by the software tag wavWriter writes.
 */
#include "AudioFiles.h"

#include "CommandError.h"
#include "platform/HostSystem.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// wavWriter writes this tag into the RIFF INFO chunk and isOurWav searches for it, so the two must
// agree.
constexpr const char* softwareTag = "marvane";
// Limits used by checkFormat: 1 kHz to 1 MHz, and at most an hour at the file's own rate. At 48000
// Hz that allows 172,800,000 frames.
constexpr double minRate = 1000.0;
constexpr double maxRate = 1.0e6;
constexpr double maxSeconds = 3600.0;

// JUCE's readers widen integer samples to 32 bits and scale them by
// 1 / (float) 0x7fffffff, which is 2^-31 exactly.
constexpr float intScale = 1.0f / 2147483648.0f;

// Little-endian values are built from 16-bit halves, so bytes 0x34 0x12 give 0x1234. The be
// readers put the first byte highest instead.
uint32_t le16 (const uint8_t* p) { return static_cast<uint32_t> (p[0] | (p[1] << 8)); }
uint32_t le32 (const uint8_t* p) { return le16 (p) | (le16 (p + 2) << 16); }
uint64_t le64 (const uint8_t* p) { return le32 (p) | (static_cast<uint64_t> (le32 (p + 4)) << 32); }
uint32_t be16 (const uint8_t* p) { return static_cast<uint32_t> ((p[0] << 8) | p[1]); }
uint32_t be32 (const uint8_t* p) { return (be16 (p) << 16) | be16 (p + 2); }
uint64_t be64 (const uint8_t* p) { return (static_cast<uint64_t> (be32 (p)) << 32) | be32 (p + 4); }

// Compares exactly four bytes, so both arguments need at least four.
bool is (const uint8_t* p, const char* id) { return std::memcmp (p, id, 4) == 0; }

// Replaces each non-printable byte with '?', so any chunk id can appear in an error message.
juce::String idText (const uint8_t* p)
{
    juce::String text;
    for (int i = 0; i < 4; ++i)
        text << (p[i] >= 32 && p[i] < 127 ? juce::String::charToString (static_cast<char> (p[i])) : "?");
    return text;
}

[[noreturn]] void unreadable (const juce::String& name, const juce::String& why)
{
    throw CommandError ("cannot read " + name + ": " + why);
}

[[noreturn]] void endsEarly (const juce::String& name, juce::int64 held, juce::int64 claimed)
{
    throw CommandError (name + " ends after " + juce::String (held) + " of " + juce::String (claimed) +
                        " frames: the file is cut short");
}

// The checks run in order: channel count, finiteness, sign, range, then length. A NaN rate is
// therefore named as not finite. A rate of 0.5 passes the sign check and is reported as
// unsupported. Callers pass zero frames first, to check the format before the frame count is
// trusted.
void checkFormat (const juce::String& name, int channels, double rate, juce::int64 frames)
{
    if (channels < 1)
        unreadable (name, "it has no audio channels");
    if (channels > AudioFiles::maxChannels)
        unreadable (name,
                    "it has " + juce::String (channels) + " channels; at most " +
                        juce::String (AudioFiles::maxChannels) + " are read");
    if (!std::isfinite (rate))
        unreadable (name, "its sample rate is not a finite number");
    if (rate <= 0.0)
        unreadable (name, "its sample rate is " + juce::String (rate) + " Hz");
    if (!(rate >= minRate && rate <= maxRate))
        unreadable (name, "unsupported sample rate (" + juce::String (rate) + " Hz)");
    // Compared in double: frames above rate · 3600 are refused, so at 44100 Hz, 158,760,001 frames
    // fail.
    if (static_cast<double> (frames) > rate * maxSeconds)
        unreadable (name, "longer than an hour");
}

//==============================================================================
/** Integer and float PCM as WAV and AIFF store it, interleaved. */
struct Encoding
{
    // Width of one sample in bytes: 1 to 4 for integers, 4 for float.
    int bytes = 0; // per sample
    bool isFloat = false;
    bool bigEndian = false;
    bool unsignedBytes = false; // 8-bit WAV
};

// Puts the Bytes bytes at the top of a 32-bit word, most significant first, so every width is read
// as 32-bit and the sign comes from the top byte. For 16-bit little-endian bytes 0x00 0x80: k = 0
// takes p[1] to bits 24..31 and k = 1 takes p[0] to 16..23. That gives 0x80000000, which is −2^31
// and so −1.0.
template<int Bytes, bool BigEndian>
float intSample (const uint8_t* p)
{
    uint32_t u = 0;
    for (int k = 0; k < Bytes; ++k)
        u |= static_cast<uint32_t> (p[BigEndian ? k : Bytes - 1 - k]) << (8 * (3 - k));
    return static_cast<float> (static_cast<int32_t> (u)) * intScale;
}

// 8-bit WAV is unsigned, with 128 as silence. Flipping the top bit makes it signed: 0x80 gives
// 0.0, 0x00 gives −1.0 and 0xff gives 127·2^24·2^−31 = 0.9921875.
float unsignedByte (const uint8_t* p)
{
    return static_cast<float> (static_cast<int32_t> (static_cast<uint32_t> (p[0] ^ 0x80u) << 24)) * intScale;
}

// The 32 bits are copied into a float unchanged, so values outside ±1, infinities and NaNs pass
// through as stored.
template<bool BigEndian>
float floatSample (const uint8_t* p)
{
    const uint32_t bits = BigEndian ? be32 (p) : le32 (p);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

using SampleDecoder = float (*) (const uint8_t*);

// Float is tested first, then unsigned bytes, then width. For one byte the order does not matter,
// so signed 8-bit AIFF also uses the little-endian version. Any width other than 1 to 3 is treated
// as 4 bytes.
SampleDecoder decoderFor (const Encoding& e)
{
    if (e.isFloat)
        return e.bigEndian ? floatSample<true> : floatSample<false>;
    if (e.unsignedBytes)
        return unsignedByte;
    switch (e.bytes)
    {
        case 1:
            return intSample<1, false>;
        case 2:
            return e.bigEndian ? intSample<2, true> : intSample<2, false>;
        case 3:
            return e.bigEndian ? intSample<3, true> : intSample<3, false>;
        default:
            return e.bigEndian ? intSample<4, true> : intSample<4, false>;
    }
}

// Reads whole frames in chunks of up to 64 KiB, then decodes each sample into its channel's array.
// It stops at the frame count from the header, however many bytes follow.
class PcmInput final : public AudioFiles::Input
{
public:
    PcmInput (std::unique_ptr<juce::InputStream> in,
              const juce::String& fileName,
              double sampleRate,
              int numChannels,
              juce::int64 numFrames,
              const Encoding& encoding)
        : stream (std::move (in))
        , decode (decoderFor (encoding))
        , sampleBytes (encoding.bytes)
        , frameBytes (encoding.bytes * numChannels)
        , raw (static_cast<size_t> (std::max (frameBytes, rawBytes)))
    {
        name = fileName;
        rate = sampleRate;
        channels = numChannels;
        frames = numFrames;
    }

    void read (float* const* dest, int n) override
    {
        // Asking past the end is clamped to what remains; once all frames are read, the call does
        // nothing.
        n = static_cast<int> (std::min<juce::int64> (n, frames - done));
        // Frames per read: stereo 24-bit has 6-byte frames, so 65536 / 6 = 10922 frames at a time.
        // At least 1.
        const int piece = std::max (1, rawBytes / frameBytes);
        for (int offset = 0; offset < n;)
        {
            const int count = std::min (piece, n - offset);
            const int got = stream->read (raw.data(), count * frameBytes);
            // openPcm already checked that the file holds every claimed frame, so a short read
            // here means the file changed on disk. The count reported includes only the frames
            // fully read.
            if (got != count * frameBytes)
                endsEarly (name, done + std::max (0, got) / frameBytes, frames); // it changed while being read

            const uint8_t* p = raw.data();
            // Bytes are interleaved frame by frame, so p walks channel 0, 1, … of one frame before
            // moving to the next.
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c, p += sampleBytes)
                    dest[c][offset + i] = decode (p);
            offset += count;
            done += count;
        }
    }

private:
    static constexpr int rawBytes = 1 << 16;
    std::unique_ptr<juce::InputStream> stream;
    SampleDecoder decode;
    int sampleBytes;
    int frameBytes;
    std::vector<uint8_t> raw;
    juce::int64 done = 0;
};

/** Where the sample data sits in a file and how much of it the file holds. */
struct PcmLayout
{
    double rate = 0.0;
    int channels = 0;
    Encoding encoding;
    // The frame count the header gives, which may exceed what the file actually holds.
    juce::int64 claimedFrames = 0;
    juce::int64 dataStart = 0;
    juce::int64 bytesHeld = 0; // from dataStart to the end of its chunk or of the file
};

// Checks the format first, with zero frames, so there is at least one channel and frameBytes is
// not zero before the division. A header claiming 300 frames, with 1000 bytes held in 4-byte
// frames (250 frames), is reported as ending after 250 of 300. Bytes beyond the claimed frames are
// ignored. The stream is moved to the data because the chunk walk left it elsewhere.
std::unique_ptr<AudioFiles::Input>
openPcm (std::unique_ptr<juce::InputStream> stream, const juce::String& name, const PcmLayout& layout)
{
    const int frameBytes = layout.encoding.bytes * layout.channels;
    checkFormat (name, layout.channels, layout.rate, 0);
    const auto held = layout.bytesHeld / frameBytes;
    if (held < layout.claimedFrames)
        endsEarly (name, held, layout.claimedFrames);
    checkFormat (name, layout.channels, layout.rate, layout.claimedFrames);
    if (!stream->setPosition (layout.dataStart))
        unreadable (name, "cannot reach its sample data");
    return std::make_unique<PcmInput> (
        std::move (stream), name, layout.rate, layout.channels, layout.claimedFrames, layout.encoding);
}

/** Walks a RIFF or AIFF file's chunks (at most maxChunks; each header read
    from the file) and calls `visit` (id, size, payload position) for each
    until it returns false. Sizes are checked by the caller. A file with more
    chunks than that before the walk ends, or whose chunk of an odd size lacks
    the pad byte after it (so the next header is found a byte early), is an
    error naming that. */
constexpr int maxChunks = 4096;

// True when all four bytes are printable ASCII, as chunk ids are. It is used to spot a header that
// starts a byte too early.
bool chunkId (const uint8_t* p)
{
    for (int i = 0; i < 4; ++i)
        if (p[i] < 32 || p[i] > 126)
            return false;
    return true;
}

template<typename Visit>
void walkChunks (juce::InputStream& in, juce::int64 start, bool bigEndian, const juce::String& name, Visit&& visit)
{
    const auto total = in.getTotalLength();
    juce::int64 pos = start;
    // A header needs 8 bytes. The walk ends quietly when fewer remain or a read fails. The chunk
    // limit is checked only once a further header has been read, so exactly maxChunks chunks pass.
    for (int count = 0; pos + 8 <= total; ++count)
    {
        uint8_t header[9];
        if (!in.setPosition (pos) || in.read (header, 8) != 8)
            return;
        if (count == maxChunks)
            unreadable (name,
                        "it has more than " + juce::String (maxChunks) + " chunks before the ones it needs (at byte " +
                            juce::String (pos) + ")");
        // Sizes are 32-bit fields held in 64 bits, so the position arithmetic below cannot
        // overflow.
        const uint64_t size = bigEndian ? be32 (header + 4) : le32 (header + 4);
        if (!visit (header, size, pos + 8))
            return;
        const auto next = pos + 8 + static_cast<juce::int64> (size);
        if ((size & 1) != 0 && next + 9 <= total)
        {
            // The pad byte: a header one byte early is a writer's mistake.
            uint8_t after[9];
            // The test needs 9 bytes. It fails only when an id starts right at next and none
            // starts one byte later, which means the pad byte was left out.
            if (in.setPosition (next) && in.read (after, 9) == 9 && chunkId (after) && !chunkId (after + 1))
                unreadable (name,
                            "its chunk '" + idText (header) + "' has an odd size (" + juce::String (size) +
                                " bytes) and no pad byte after it");
        }
        // Steps over the payload and the pad byte of an odd size. A 5-byte chunk whose header is
        // at 12 puts the next header at 12 + 8 + 5 + 1 = 26.
        pos = next + static_cast<juce::int64> (size & 1);
    }
}

// The payload's first bytes, at most `want`; the count read.
int readPayload (juce::InputStream& in, juce::int64 payload, uint64_t size, uint8_t* dest, int want)
{
    // Reads at most min(size, want) bytes. A failed seek gives 0 and a negative read count gives
    // 0, so callers compare the result against what they need.
    const int n = static_cast<int> (std::min<uint64_t> (size, static_cast<uint64_t> (want)));
    if (!in.setPosition (payload))
        return 0;
    return std::max (0, in.read (dest, n));
}

std::unique_ptr<AudioFiles::Input>
openWav (std::unique_ptr<juce::InputStream> stream, const juce::String& name, const uint8_t* head)
{
    // open passes only RIFF, RF64 or BW64 here, so anything but RIFF is one of the two 64-bit
    // forms, which take their sizes from ds64.
    const bool rf64 = !is (head, "RIFF");
    auto& in = *stream;
    const auto total = in.getTotalLength();
    PcmLayout layout;
    bool haveFormat = false, haveData = false;
    uint64_t dataSize = 0, ds64DataSize = 0;
    int tag = 0, bits = 0, blockAlign = 0, validBits = 0;
    bool ds64Empty = false;
    uint8_t subFormat[16] = {};

    bool haveDs64 = false;
    walkChunks (
        in,
        12,
        false,
        name,
        [&] (const uint8_t* id, uint64_t size, juce::int64 payload)
        {
            // Zero-filled, so fields past a short read count as zero.
            uint8_t b[40] = {};
            // ds64 counts only in a 64-bit file and only before the data chunk. It needs at least
            // its first 16 bytes: the RIFF size, then the data size at 8..15. ds64Empty needs the
            // RIFF size, the data size and the sample count at 16..23 all zero. When fewer bytes
            // were read, the zero fill counts as zero.
            if (is (id, "ds64") && rf64 && !haveData && readPayload (in, payload, size, b, 28) >= 16)
            {
                haveDs64 = true;
                ds64DataSize = le64 (b + 8);
                ds64Empty = le64 (b) == 0 && ds64DataSize == 0 && le64 (b + 16) == 0;
            }
            else if (is (id, "fmt ") && !haveFormat)
            {
                // The first 16 bytes give the format tag, channels, rate, block align at 12 and
                // bits at 14. Bytes 8..11 are not used.
                const int n = readPayload (in, payload, size, b, 40);
                if (n < 16)
                    unreadable (name, "its WAV format chunk is damaged");
                haveFormat = true;
                tag = static_cast<int> (le16 (b));
                layout.channels = static_cast<int> (le16 (b + 2));
                layout.rate = le32 (b + 4);
                blockAlign = static_cast<int> (le16 (b + 12));
                bits = static_cast<int> (le16 (b + 14));
                // An extensible header must be complete: valid bits at 18 and the 16-byte
                // sub-format at 24..39.
                if (tag == 0xfffe) // WAVE_FORMAT_EXTENSIBLE: valid bits and the sub-format's GUID
                {
                    if (n < 40)
                        unreadable (
                            name, "its WAV extensible format chunk is damaged (" + juce::String (n) + " of 40 bytes)");
                    validBits = static_cast<int> (le16 (b + 18));
                    std::memcpy (subFormat, b + 24, 16);
                }
            }
            else if (is (id, "data") && !haveData)
            {
                // Only the first data chunk counts; its payload position is where samples start.
                haveData = true;
                layout.dataStart = payload;
                // RF64 keeps the real size in ds64; a plain RIFF file
                // written as a stream may say "unknown" and run to the end.
                if (size == 0xffffffffu && rf64 && !haveDs64)
                    unreadable (name,
                                "its " + idText (head) +
                                    " header has no usable ds64 chunk before the data (which gives its "
                                    "size as 0xFFFFFFFF)");
                // A streaming writer fills ds64 in when it finishes:
                // all zero, it never did, and the length is unknown.
                if (size == 0xffffffffu && rf64 && ds64Empty && total > payload)
                    unreadable (name,
                                "its " + idText (head) +
                                    " ds64 chunk gives no sizes (all zero: a recording that was never "
                                    "finished)");
                // An unknown size in a 64-bit file takes the ds64 value. In plain RIFF the data
                // runs to the end of the file: a 1,000,044-byte file with data at 44 has 1,000,000
                // data bytes.
                if (size == 0xffffffffu)
                    dataSize = rf64 ? ds64DataSize : static_cast<uint64_t> (std::max<juce::int64> (0, total - payload));
                else
                    dataSize = size;
                // With the format already found, the walk stops here, so chunks after the data are
                // never read.
                return !haveFormat; // the format may follow the data
            }
            return true;
        });

    if (!haveFormat)
        unreadable (name, "its WAV header has no format chunk");
    if (!haveData)
        unreadable (name, "its WAV header has no data chunk");

    if (tag == 0xfffe)
    {
        // Only the PCM and IEEE float sub-formats: {0000000X-0000-0010-8000-00aa00389b71}.
        static const uint8_t tail[12] = { 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        // The sub-format's first four bytes carry the code, and the rest must equal the fixed
        // tail. Only PCM (1) and float (3) pass. On success the code replaces the tag, so the
        // plain checks below apply.
        const auto code = le32 (subFormat);
        if ((code != 1 && code != 3) || std::memcmp (subFormat + 4, tail, 12) != 0)
        {
            char guid[48];
            std::snprintf (guid,
                           sizeof (guid),
                           "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                           static_cast<unsigned> (code),
                           static_cast<unsigned> (le16 (subFormat + 4)),
                           static_cast<unsigned> (le16 (subFormat + 6)),
                           subFormat[8],
                           subFormat[9],
                           subFormat[10],
                           subFormat[11],
                           subFormat[12],
                           subFormat[13],
                           subFormat[14],
                           subFormat[15]);
            unreadable (name, "unsupported WAV sub-format " + juce::String (guid) + " (PCM and IEEE float are read)");
        }
        // Fewer valid bits than the container holds are accepted, and the samples are read at the
        // full container width.
        if (validBits > bits)
            unreadable (name,
                        "its WAV header gives " + juce::String (validBits) + " valid bits in " + juce::String (bits) +
                            "-bit samples");
        tag = static_cast<int> (code);
    }
    if (tag == 3 && bits == 64)
        unreadable (name,
                    "64-bit floating-point samples are not supported (32-bit float and 8- to 32-bit integer are)");
    // 32-bit float, or 8-, 16-, 24- or 32-bit integer, with 8-bit marked unsigned; anything else
    // is refused.
    if (tag == 3 && bits == 32)
        layout.encoding = { 4, true, false, false };
    else if (tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
        layout.encoding = { bits / 8, false, false, bits == 8 };
    else
        unreadable (name,
                    "unsupported WAV encoding (format " + juce::String (tag) + ", " + juce::String (bits) + " bits)");

    // Runs before the block-align check, so a bad channel count or rate gets its own message. The
    // block align must equal the frame size: 6 for stereo 24-bit, for example.
    checkFormat (name, layout.channels, layout.rate, 0);
    if (blockAlign != layout.encoding.bytes * layout.channels)
        unreadable (name,
                    "its WAV header is inconsistent (" + juce::String (blockAlign) + " bytes per frame for " +
                        juce::String (layout.channels) + " channels of " + juce::String (bits) + " bits)");

    constexpr uint64_t beyondAnyFile = uint64_t { 1 } << 62;
    // A 1,000,000-byte data chunk with 4-byte frames claims 250,000 frames. The cap at 2^62 keeps
    // a huge ds64 size within int64.
    layout.claimedFrames =
        static_cast<juce::int64> (std::min (dataSize / static_cast<uint64_t> (blockAlign), beyondAnyFile));
    // The bytes actually present from the data start, up to the claimed size. openPcm compares
    // them with the claim to detect a truncated file.
    layout.bytesHeld = static_cast<juce::int64> (
        std::min (static_cast<uint64_t> (std::max<juce::int64> (0, total - layout.dataStart)), dataSize));
    return openPcm (std::move (stream), name, layout);
}

// An 80-bit IEEE extended number, as AIFF gives its sample rate: zero,
// negative, infinite and NaN included, so a message can name them.
double extendedToDouble (const uint8_t* p)
{
    // The sign bit, a 15-bit exponent biased by 16383 and a 64-bit mantissa with its integer bit
    // explicit; the value is mantissa · 2^(exponent − 16383 − 63). For 44100, exponent 16398 and
    // mantissa 0xAC44 · 2^48 give 0xAC44 · 2^48 · 2^−48 = 44100.
    const int exponent = static_cast<int> (be16 (p) & 0x7fffu);
    const uint64_t mantissa = be64 (p + 2);
    const double sign = (p[0] & 0x80u) != 0 ? -1.0 : 1.0;
    // Shifting out the explicit integer bit tells infinity, with an empty fraction, from NaN.
    if (exponent == 0x7fff)
        return (mantissa << 1) == 0 ? sign * std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::quiet_NaN();
    // A zero mantissa gives 0.0 whatever the sign or exponent.
    if (mantissa == 0)
        return 0.0;
    return sign * std::ldexp (static_cast<double> (mantissa), exponent - 16383 - 63);
}

std::unique_ptr<AudioFiles::Input>
openAiff (std::unique_ptr<juce::InputStream> stream, const juce::String& name, bool compressed)
{
    auto& in = *stream;
    const auto total = in.getTotalLength();
    PcmLayout layout;
    bool haveCommon = false, haveSound = false;
    int bits = 0;
    // Plain AIFF has no compression field and is read as uncompressed big-endian; only AIFC
    // overwrites this.
    uint8_t compression[4] = { 'N', 'O', 'N', 'E' };
    juce::int64 soundEnd = 0;

    walkChunks (in,
                12,
                true,
                name,
                [&] (const uint8_t* id, uint64_t size, juce::int64 payload)
                {
                    uint8_t b[22] = {};
                    if (is (id, "COMM") && !haveCommon)
                    {
                        // COMM holds channels, a 32-bit frame count, bits and the 10-byte rate at
                        // 8..17. AIFC adds the 4-byte compression type at 18..21, hence 22 bytes.
                        const int n = readPayload (in, payload, size, b, 22);
                        if (n < 18 || (compressed && n < 22))
                            unreadable (name, "its AIFF common chunk is damaged");
                        haveCommon = true;
                        layout.channels = static_cast<int> (be16 (b));
                        layout.claimedFrames = be32 (b + 2);
                        bits = static_cast<int> (be16 (b + 6));
                        layout.rate = extendedToDouble (b + 8);
                        if (compressed)
                            std::memcpy (compression, b + 18, 4);
                    }
                    else if (is (id, "SSND") && !haveSound)
                    {
                        if (readPayload (in, payload, size, b, 8) < 8)
                            unreadable (name, "its AIFF sound chunk is damaged");
                        haveSound = true;
                        // SSND starts with an offset and a block size. Samples begin after those 8
                        // bytes plus the offset, and the chunk's size marks where they end.
                        layout.dataStart = payload + 8 + static_cast<juce::int64> (be32 (b));
                        soundEnd = payload + static_cast<juce::int64> (size);
                    }
                    // The walk stops once both chunks are found, in either order.
                    return !(haveCommon && haveSound);
                });

    if (!haveCommon)
        unreadable (name, "its AIFF header has no common chunk");
    if (!haveSound)
        unreadable (name, "its AIFF header has no sound chunk");

    const bool integer = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    // NONE and twos are big-endian signed integers. sowt is the little-endian form. fl32/FL32 is
    // big-endian 32-bit float.
    if ((is (compression, "NONE") || is (compression, "twos")) && integer)
        layout.encoding = { bits / 8, false, true, false };
    else if (is (compression, "sowt") && integer)
        layout.encoding = { bits / 8, false, false, false };
    else if ((is (compression, "fl32") || is (compression, "FL32")) && bits == 32)
        layout.encoding = { 4, true, true, false };
    else if (is (compression, "fl64") || is (compression, "FL64"))
        unreadable (name,
                    "64-bit floating-point samples are not supported (32-bit float and 8- to 32-bit integer are)");
    else
        unreadable (name,
                    "unsupported AIFF encoding ('" + idText (compression) + "', " + juce::String (bits) + " bits)");

    // An offset that points past the end of the sound chunk is refused.
    if (layout.dataStart > soundEnd)
        unreadable (name, "its AIFF sound chunk is damaged");
    // Bytes held end at the earlier of the file's end and the chunk's end. A chunk claiming to end
    // at 5000 in a 4000-byte file counts only up to 4000.
    layout.bytesHeld = std::max<juce::int64> (0, std::min (total, soundEnd) - layout.dataStart);
    return openPcm (std::move (stream), name, layout);
}

//==============================================================================
/** FLAC through libFLAC's stream decoder, with every check it offers: frame
    headers and checksums, frames in order and of the stream's own shape, the
    length the header gives, and the MD5 of the whole audio at the end. */
class FlacInput final : public AudioFiles::Input
{
public:
    // Only creates the decoder. start() must run before read(), since that is where the format,
    // length and buffer are set up.
    FlacInput (std::unique_ptr<juce::InputStream> in, const juce::String& fileName)
        : stream (std::move (in))
        , decoder (FLAC__stream_decoder_new())
    {
        name = fileName;
        if (decoder == nullptr)
            throw CommandError ("out of memory reading " + name);
    }

    ~FlacInput() override { FLAC__stream_decoder_delete (decoder); }

    void start()
    {
        // No seek, tell or length callbacks are given, so the decoder reads only forward through
        // readCallback.
        FLAC__stream_decoder_set_md5_checking (decoder, true);
        if (FLAC__stream_decoder_init_stream (decoder,
                                              readCallback,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              eofCallback,
                                              writeCallback,
                                              metadataCallback,
                                              errorCallback,
                                              this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            throw CommandError ("cannot read " + name + ": the FLAC decoder does not start");
        // Reading the metadata calls metadataCallback. A failed call, a missing STREAMINFO block,
        // or any error or misfit on the way all count as a damaged header.
        if (!FLAC__stream_decoder_process_until_end_of_metadata (decoder) || !haveInfo || problem.isNotEmpty() ||
            misfit.isNotEmpty())
            unreadable (name, "its FLAC header is damaged" + (problem.isNotEmpty() ? " (" + problem + ")" : ""));

        checkFormat (name, channels, rate, 0);
        // Only 4- to 32-bit samples are accepted, which keeps the shift in writeCallback between 0
        // and 28.
        if (bitsPerSample < 4 || bitsPerSample > 32)
            unreadable (name, "unsupported FLAC sample size (" + juce::String (bitsPerSample) + " bits)");
        // A total of 0 means the header does not give the length, so the whole stream is decoded
        // once to count frames.
        if (frames == 0)
            countFrames();
        checkFormat (name, channels, rate, frames);
    }

    void read (float* const* dest, int n) override
    {
        // Frames are served from the one buffered frame, and a new one is decoded whenever it runs
        // out. Asking past the end is clamped to what remains.
        n = static_cast<int> (std::min<juce::int64> (n, frames - delivered));
        for (int offset = 0; offset < n;)
        {
            if (bufferedPos == bufferedFrames)
                decodeFrame();
            const int count = std::min (n - offset, bufferedFrames - bufferedPos);
            // Channel c's samples start c·maxBlock floats into the buffer, so each channel copies
            // as one block.
            for (int c = 0; c < channels; ++c)
                std::memcpy (dest[c] + offset,
                             buffered.data() + static_cast<size_t> (c) * maxBlock + static_cast<size_t> (bufferedPos),
                             sizeof (float) * static_cast<size_t> (count));
            bufferedPos += count;
            offset += count;
            delivered += count;
        }
        // The checksum is checked only once, the first time every frame has been read.
        if (delivered == frames && !finished)
        {
            // Everything the header promised is read: the checksum of the
            // whole audio must match. Bytes after the last frame are left.
            finished = true;
            if (!FLAC__stream_decoder_finish (decoder))
                damaged ("its audio does not match the checksum in its header");
        }
    }

private:
    std::unique_ptr<juce::InputStream> stream;
    FLAC__StreamDecoder* decoder;
    bool haveInfo = false;
    bool counting = false; // counting frames, for a stream whose header does not say
    bool finished = false;
    bool checksumFailed = false; // the decoder's complaint is a whole frame's checksum
    unsigned bitsPerSample = 0;
    int maxBlock = 0;
    juce::String problem;        // the decoder's own complaint
    juce::String misfit;         // a frame that decodes but does not belong in this stream
    std::vector<float> buffered; // one decoded frame, channel after channel, maxBlock apart
    int bufferedFrames = 0;
    int bufferedPos = 0;
    juce::int64 decoded = 0;   // frames the decoder has handed over
    juce::int64 delivered = 0; // frames read() has handed on

    [[noreturn]] void damaged (const juce::String& what) { throw CommandError (name + " is damaged: " + what); }

    // Feeds the decoder until one frame lands in the buffer. A misfit is checked first, because
    // writeCallback stops decoding when it finds one.
    void decodeFrame()
    {
        bufferedPos = bufferedFrames = 0;
        for (;;)
        {
            const bool ok = FLAC__stream_decoder_process_single (decoder);
            if (misfit.isNotEmpty())
                damaged (misfit);
            if (bufferedFrames > 0)
            {
                if (problem.isNotEmpty()) // good frames after bad bytes
                    damaged (problem);
                return;
            }
            // Bad bytes followed by the end: a frame cut off by the end of
            // the file looks like that, and the missing rest is what matters.
            const auto state = FLAC__stream_decoder_get_state (decoder);
            if (state == FLAC__STREAM_DECODER_END_OF_STREAM && checksumFailed)
                damaged (problem); // a whole frame that fails its check: damaged, not cut
            if (state == FLAC__STREAM_DECODER_END_OF_STREAM)
                endsEarly (name, delivered, frames);
            // Any other failure, or a state past end of stream, is reported as the decoder's
            // complaint, or as an undecodable frame when it gave none.
            if (!ok || state > FLAC__STREAM_DECODER_END_OF_STREAM)
                damaged (problem.isNotEmpty() ? problem : juce::String ("undecodable frame"));
            // Still looking for the next frame; each call takes bytes or ends.
        }
    }

    // While counting is set, writeCallback only adds up block sizes and skips the check against
    // the header's total. Afterwards the stream and decoder return to the start and the metadata
    // is read again. The repeated STREAMINFO is ignored because haveInfo is already set, so the
    // counted total stays.
    void countFrames()
    {
        counting = true;
        const bool ok = FLAC__stream_decoder_process_until_end_of_stream (decoder);
        counting = false;
        if (!ok || problem.isNotEmpty() || misfit.isNotEmpty())
            damaged (misfit.isNotEmpty()    ? misfit
                     : problem.isNotEmpty() ? problem
                                            : juce::String ("undecodable frame"));
        frames = decoded;
        // Cleared so the sample-number check in writeCallback starts from zero again on the real
        // pass.
        decoded = 0;
        if (!stream->setPosition (0) || !FLAC__stream_decoder_reset (decoder) ||
            !FLAC__stream_decoder_process_until_end_of_metadata (decoder))
            unreadable (name, "cannot go back to its start");
    }

    static FLAC__StreamDecoderReadStatus
    readCallback (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* self)
    {
        auto& me = *static_cast<FlacInput*> (self);
        // Each read is capped at 1 MiB so the count fits an int. Zero bytes read means end of
        // stream.
        const int want = static_cast<int> (std::min<size_t> (*bytes, 1u << 20));
        const int got = want > 0 ? me.stream->read (buffer, want) : 0;
        *bytes = static_cast<size_t> (std::max (0, got));
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__bool eofCallback (const FLAC__StreamDecoder*, void* self)
    {
        return static_cast<FlacInput*> (self)->stream->isExhausted();
    }

    static void metadataCallback (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self)
    {
        auto& me = *static_cast<FlacInput*> (self);
        // Only the first STREAMINFO counts. The block size is clamped to 1..65535. The buffer is
        // allocated only for an accepted channel count; start() refuses the others before any
        // frame is read.
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || me.haveInfo)
            return;
        const auto& info = metadata->data.stream_info;
        me.haveInfo = true;
        me.rate = info.sample_rate;
        me.channels = static_cast<int> (info.channels);
        me.bitsPerSample = info.bits_per_sample;
        me.frames = static_cast<juce::int64> (info.total_samples);
        me.maxBlock = static_cast<int> (std::max<unsigned> (1, std::min<unsigned> (info.max_blocksize, 65535)));
        if (me.channels >= 1 && me.channels <= AudioFiles::maxChannels)
            me.buffered.assign (static_cast<size_t> (me.channels) * static_cast<size_t> (me.maxBlock), 0.0f);
    }

    static FLAC__StreamDecoderWriteStatus
    writeCallback (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[], void* self)
    {
        auto& me = *static_cast<FlacInput*> (self);
        const auto& h = frame->header;
        const int block = static_cast<int> (h.blocksize);
        // Checks in order: the frame's shape against the stream's, its length against maxBlock,
        // and its sample number against the frames counted so far. Outside counting, frames past
        // the header's total are also refused. Any misfit aborts decoding, and decodeFrame or
        // countFrames turn it into an error. Frames numbered by frame rather than by sample skip
        // the order check.
        if (static_cast<int> (h.channels) != me.channels || h.bits_per_sample != me.bitsPerSample)
            me.misfit = "a frame does not fit the stream's format";
        else if (block > me.maxBlock)
            me.misfit = "a frame is longer than the header allows";
        else if (h.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER &&
                 static_cast<juce::int64> (h.number.sample_number) != me.decoded)
            me.misfit = "frames are missing or out of order";
        else if (!me.counting && me.decoded + block > me.frames)
            me.misfit = "it holds more frames than its header says";
        if (me.misfit.isNotEmpty())
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;

        me.decoded += block;
        if (me.counting)
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;

        // As JUCE's reader: widened to 32 bits, then scaled by 2^-31.
        const unsigned shift = 32u - me.bitsPerSample;
        for (int c = 0; c < me.channels; ++c)
        {
            float* out = me.buffered.data() + static_cast<size_t> (c) * static_cast<size_t> (me.maxBlock);
            for (int i = 0; i < block; ++i)
                out[i] = static_cast<float> (static_cast<int32_t> (static_cast<uint32_t> (buffer[c][i]) << shift)) *
                         intScale;
        }
        me.bufferedFrames = block;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void errorCallback (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* self)
    {
        auto& me = *static_cast<FlacInput*> (self);
        // Only the first complaint is kept. checksumFailed is set only for a checksum mismatch, so
        // decodeFrame can tell a damaged frame from a truncated one.
        if (me.problem.isNotEmpty())
            return;
        switch (status)
        {
            case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
                me.problem = "a frame fails its checksum";
                me.checksumFailed = true;
                break;
            case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
                me.problem = "a frame header is damaged";
                break;
            case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC:
                me.problem = "bytes that belong to no frame";
                break;
            default:
                me.problem = "the stream cannot be parsed";
                break;
        }
    }
};
} // namespace

//==============================================================================
std::unique_ptr<AudioFiles::Input> AudioFiles::Input::open (const juce::File& file)
{
    const auto path = file.getFullPathName();
    juce::String why;
    // openRegularFile fills why when it gives no stream, and the message puts it after the path.
    auto stream = HostSystem::openRegularFile (file, why);
    if (stream == nullptr)
        throw CommandError ("input file " + path + " " + why);
    return open (std::move (stream), path);
}

std::unique_ptr<AudioFiles::Input> AudioFiles::Input::open (std::unique_ptr<juce::InputStream> stream,
                                                            const juce::String& name)
{
    uint8_t head[12] = {};
    // All 12 bytes are needed to recognise WAV or AIFF; four are enough for FLAC.
    const int got = stream->read (head, sizeof (head));
    const bool riff =
        got == 12 && (is (head, "RIFF") || is (head, "RF64") || is (head, "BW64")) && is (head + 8, "WAVE");
    const bool aiff = got == 12 && is (head, "FORM") && (is (head + 8, "AIFF") || is (head + 8, "AIFC"));
    bool flac = got >= 4 && is (head, "fLaC");
    if (got >= 10 && std::memcmp (head, "ID3", 3) == 0)
    {
        // An ID3v2 tag in front (taggers put one there): a FLAC stream may
        // follow it, which the FLAC decoder steps over by itself.
        if ((head[6] | head[7] | head[8] | head[9]) & 0x80u)
            unreadable (name, "its ID3 tag is damaged");
        // ID3v2 sizes use 7 bits per byte. Size bytes 00 00 02 01 give (2 << 7) | 1 = 257, so the
        // tag ends at 10 + 257 = 267. The footer flag adds 10 more.
        const juce::int64 tagEnd = 10 + ((juce::int64 { head[6] } << 21) | (head[7] << 14) | (head[8] << 7) | head[9]) +
                                   ((head[5] & 0x10u) != 0 ? 10 : 0);
        uint8_t after[4] = {};
        // There must be room after the tag for the 4-byte FLAC marker.
        if (tagEnd + 4 > stream->getTotalLength())
            unreadable (name, "its ID3 tag runs past the end of the file");
        if (!stream->setPosition (tagEnd) || stream->read (after, 4) != 4 || !is (after, "fLaC"))
            unreadable (name, "an ID3 tag with no FLAC stream after it (WAV, AIFF and FLAC files are read)");
        flac = true;
    }

    if (riff)
        return openWav (std::move (stream), name, head);
    if (aiff)
        return openAiff (std::move (stream), name, is (head + 8, "AIFC"));
    if (flac)
    {
        // Rewinds to 0, not to the tag's end, so the decoder sees the whole file, tag included.
        if (!stream->setPosition (0))
            unreadable (name, "cannot go back to its start");
        auto input = std::make_unique<FlacInput> (std::move (stream), name);
        input->start();
        return input;
    }
    unreadable (name, "not a WAV, AIFF or FLAC file");
}

AudioFiles::Audio AudioFiles::read (const juce::File& file)
{
    auto input = Input::open (file);
    // The cap of 2^28 frames (268,435,456) keeps the buffer size within an int. All frames are
    // then read in one call.
    if (input->numFrames() > (1 << 28))
        throw CommandError ("cannot read " + file.getFullPathName() + " whole: too long");
    Audio audio;
    audio.sampleRate = input->sampleRate();
    audio.samples.setSize (input->numChannels(), static_cast<int> (input->numFrames()));
    input->read (audio.samples.getArrayOfWritePointers(), audio.samples.getNumSamples());
    return audio;
}

std::unique_ptr<juce::AudioFormatWriter>
AudioFiles::wavWriter (juce::OutputStream& stream, double sampleRate, int channels)
{
    // Writes 32-bit samples at the given rate and channel count, with the software tag as RIFF
    // INFO metadata.
    juce::WavAudioFormat wav;
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::riffInfoSoftware, softwareTag);

    // The writer owns the stream it gets; hand it a non-owning wrapper.
    struct Borrowed final : juce::OutputStream
    {
        explicit Borrowed (juce::OutputStream& s)
            : target (s)
        {
        }
        void flush() override { target.flush(); }
        bool setPosition (juce::int64 p) override { return target.setPosition (p); }
        juce::int64 getPosition() override { return target.getPosition(); }
        bool write (const void* data, size_t n) override { return target.write (data, n); }
        juce::OutputStream& target;
    };

    // The wrapper only refers to stream, so the caller's stream must outlive the writer. If no
    // writer is created, the wrapper is deleted here.
    auto* borrowed = new Borrowed (stream);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (borrowed, sampleRate, static_cast<unsigned> (channels), 32, metadata, 0));
    if (writer == nullptr)
        delete borrowed;
    return writer;
}

bool AudioFiles::writeWav (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // Returns false when no writer can be made or the write fails.
    auto writer = wavWriter (stream, sampleRate, audio.getNumChannels());
    // 32-bit float WAV takes the float samples as they are.
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

bool AudioFiles::isOurWav (juce::InputStream& in)
{
    auto* stream = &in;
    uint8_t head[12] = {};
    // Reads the first 12 bytes from the current position, while the chunk walk then seeks to
    // absolute offsets from 12, so the stream should start at 0. The position is left wherever the
    // walk stops.
    if (stream->read (head, 12) != 12 || !(is (head, "RIFF") || is (head, "RF64") || is (head, "BW64")) ||
        !is (head + 8, "WAVE"))
        return false;

    // The software tag sits in a LIST chunk of type INFO, as "ISFT", before
    // the data (so within reach of 32-bit chunk sizes in RF64 files too).
    bool ours = false;
    try
    {
        // An empty name is enough, since any CommandError from the walk is caught below.
        walkChunks (*stream,
                    12,
                    false,
                    juce::String(),
                    [&] (const uint8_t* id, uint64_t size, juce::int64 payload)
                    {
                        // Only LIST chunks of 4 to 65536 bytes are read whole; others are skipped.
                        if (!is (id, "LIST") || size < 4 || size > 65536)
                            return true;
                        std::vector<uint8_t> list (static_cast<size_t> (size));
                        if (readPayload (*stream, payload, size, list.data(), static_cast<int> (size)) !=
                                static_cast<int> (size) ||
                            !is (list.data(), "INFO"))
                            return true;
                        // INFO entries are a 4-byte id, a 32-bit size, the text and a pad byte
                        // after odd sizes. A match needs the text to be the tag exactly, or the
                        // tag followed by a zero byte.
                        for (size_t pos = 4; pos + 8 <= list.size();)
                        {
                            const uint32_t n = le32 (list.data() + pos + 4);
                            // An entry that runs past the list ends the scan of this list.
                            if (n > list.size() - pos - 8)
                                break;
                            const auto* text = list.data() + pos + 8;
                            const size_t length = std::strlen (softwareTag);
                            if (is (list.data() + pos, "ISFT") && n >= length &&
                                std::memcmp (text, softwareTag, length) == 0 && (n == length || text[length] == 0))
                                ours = true;
                            pos += 8 + n + (n & 1u);
                        }
                        // Stops the walk once the tag is found.
                        return !ours;
                    });
    }
    catch (const CommandError&)
    {
        // A file beyond the walk is none of ours.
    }
    return ours;
}
