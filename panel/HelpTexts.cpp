/*
 * Maps a product id and a parameter id to a German help text. A product's own entry is used first,
 * and a shared "*" entry otherwise. describe builds an ordered map from the constant table once,
 * on its first call, and the map is read-only after that. helpTextKeys lists the table's keys in
 * table order, including the "*." entries, with no lookup involved.
 */
#include "panel/HelpTexts.h"

#include <map>

namespace
{
// Plain pointers to literals, so the table can be constexpr and needs no construction at startup.
struct HelpText
{
    const char* key;
    const char* text; // UTF-8
};

// German help texts by "product.parameter"; "*" holds the texts shared by every
// effect that has no text of its own.
constexpr HelpText helpTexts[] {
    { "*.input", "Input – Eingangspegel" },
    { "*.output", "Output – Ausgangspegel" },
    { "*.ceiling", "Ceiling – Sicherheits-Limiter am Ausgang" },
    { "*.mix", "Wet/Dry – Mischung aus Original und Effekt" },
    { "*.spread", "Stereo Spread – Versatz zwischen links und rechts" },
    { "*.speed", "Speed – Tempo der automatischen Bewegung" },
    { "*.depth", "Depth – Stärke der automatischen Bewegung" },
    { "*.squelch", "Squelch – Hüllkurve steuert das Filter (Auto-Wah)" },
    { "*.morph", "Morph – verformt die Wellenform" },
    { "*.resonance", "Resonance – Filterresonanz" },
    { "*.bandpass", "Bandpass – Filter morpht von Tiefpass über Bandpass zu Hochpass" },
    { "tamsel.cutoff1", "Cutoff 1 – Tiefpassfilter" },
    { "tamsel.cutoff2", "Cutoff 2 – zweites Filter" },
    { "tamsel.warp", "Warp – Phaser, folgt der Filterbewegung" },
    { "tamsel.mutation", "Mutation – Ringmodulator" },
    { "tamsel.shape", "Shape – Sinus › Dreieck › Säge › Rechteck › Zufall" },
    { "tamsel.sweep", "Sweep – Bewegungsbereich in Oktaven" },
    { "tamsel.jitter", "Jitter – zufälliges Wackeln" },
    { "tamsel.squeak", "Quietsch / Squeak – extrem schmaler Resonator" },
    { "tamsel.feedback", "Feedback / Rückkopplung – ab ca. 75 % schwingt es sich selbst auf" },
    { "tamsel.drive", "Drive – Übersteuerung vor den Filtern" },
    { "tamsel.twist", "Twist – asymmetrische Verzerrung" },
    { "tamsel.pinch", "Pinch – Bit- und Sample-Reduktion" },
    { "tamsel.fbtime", "Feedback Time – Länge der Rückkopplungsschleife" },
    { "tamsel.damp", "Feedback Damp – dämpft die Höhen in der Rückkopplung" },
    { "tamsel.scream", "Scream – Quietsch-Resonator extrem schmal und laut" },
    { "tamsel.respeak", "Resonance Peak – Filter an der Selbstoszillation" },
    { "vorsk.squash", "Squash – Kompression, vorskt die Dynamik platt" },
    { "vorsk.cutoff", "Cutoff – Filterfrequenz" },
    { "vorsk.zelpdrive", "Zelp Drive – fruchtige Vorverzerrung" },
    { "vorsk.subdeep", "Sub Deep – eine Oktave tiefer" },
    { "vorsk.pressure", "Pressure – Modulation pumpt die Kompression" },
    { "vorsk.squeeze", "Squeeze – Modulation verengt die Resonanz" },
    { "vorsk.pulse", "Pulse – von weich bis harter Puls" },
    { "vorsk.vorsk", "Vorsk – Brutal Crush: extreme Sättigung + Kompression" },
    { "vorsk.punch", "Punch – betont die Anschläge" },
    { "vorsk.subbass", "Sub-Bass – Tiefbass-Anhebung" },
    { "vorsk.juice", "Juice – Wavefolder" },
    { "vorsk.clip", "Clip – harte Begrenzung" },
    { "vorsk.release", "Release – wie schnell der Druck nachlässt" },
    { "vorsk.lowcut", "Low Cut – entfernt Rumpeln vor dem Vorsken" },
    { "vorsk.scream", "Scream / Saturation – Filter kreischt" },
    { "vorsk.limiter", "Output / Druck Limiter" },
    { "gurrow.blow", "Blow Pressure – wie stark in die Flasche geblasen wird" },
    { "gurrow.airspeed", "Air Speed – Helligkeit des Luftstroms" },
    { "gurrow.neck", "Neck Width – schmaler Hals = langes Klingen" },
    { "gurrow.deepres", "Deep Resonance – Grundton der Flasche" },
    { "gurrow.hollowbass", "Hollow Bass – hohler Bauchton" },
    { "gurrow.whistle", "Whistle – Pfeifen über der Öffnung" },
    { "gurrow.pulserate", "Pulse Rate – Tempo des Auto-Blow" },
    { "gurrow.airflow", "Air Flow – Atem-Modulation" },
    { "gurrow.swirl", "Swirl – Tonhöhe wirbelt" },
    { "gurrow.turbulence", "Turbulence – unruhige Luft" },
    { "gurrow.gurgle", "Gurgle – Blubberblasen" },
    { "gurrow.subblow", "Sub-Blow / Tiefe – Subton" },
    { "gurrow.overdrive", "Overdrive – Verzerrung" },
    { "gurrow.glassres", "Glass Resonance – gläserne Obertöne" },
    { "gurrow.cork", "Cork / Stopper – Korken drauf: dumpfer" },
    { "gurrow.morphjuice", "Morph Juice – offene ↔ geschlossene Flasche" },
    { "gurrow.liquid", "Liquid Depth – mehr Flüssigkeit = höherer Ton" },
    { "gurrow.hollowecho", "Hollow Echo – Hohlraum-Echo" },
    { "gurrow.echotime", "Echo Time" },
    { "gurrow.echodamp", "Echo Damp" },
    { "gurrow.scream", "Scream – doppelter Luftdruck" },
    { "gurrow.pressurebtn", "Pressure / Druck – Flasche heult von selbst" },
};
} // namespace

juce::String describe (const juce::String& productId, const juce::String& paramId)
{
    // A function-local static is initialised once even if the first calls come from several
    // threads. emplace keeps the first entry for a key, so a duplicate key later in the table
    // would be ignored.
    static const auto table = []
    {
        std::map<juce::String, const char*> m;
        for (const auto& entry : helpTexts)
            m.emplace (juce::String (entry.key), entry.text);
        return m;
    }();

    // The key must match exactly. Example: "tamsel" with "scream" finds tamsel.scream; "vorsk"
    // with "mix" has no entry of its own and falls back to "*.mix".
    auto found = table.find (productId + "." + paramId);
    if (found == table.end())
        found = table.find ("*." + paramId);
    // An unknown parameter yields an empty string rather than a null or a placeholder.
    if (found == table.end())
        return {};

    // The texts contain dashes, umlauts and arrows, so they must be decoded as UTF-8.
    return juce::String::fromUTF8 (found->second);
}

juce::StringArray helpTextKeys()
{
    juce::StringArray keys;
    // The keys are ASCII, so adding them without UTF-8 decoding keeps them exactly as the lookup
    // builds them.
    for (const auto& entry : helpTexts)
        keys.add (entry.key);
    return keys;
}
