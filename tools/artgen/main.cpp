// marvane_artgen: draws every embedded image from the layout tables.
//
//   marvane_artgen OUTDIR         writes the images into OUTDIR
//   marvane_artgen --check DIR    exits 1 unless DIR holds exactly these bytes
//   marvane_artgen --preview DIR  writes each background with its controls on it
//
// The images in resources/ are this tool's output, committed; run
// `marvane_artgen resources` after changing a layout or the drawing code.

#include "tools/artgen/ArtSet.h"
#include "tools/artgen/Preview.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <exception>

namespace
{
int write (const juce::File& dir, const std::vector<artgen::ArtFile>& files)
{
    if (!dir.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", dir.getFullPathName().toRawUTF8());
        return 1;
    }

    for (const auto& f : files)
    {
        if (!dir.getChildFile (f.fileName).replaceWithData (f.bytes.getData(), f.bytes.getSize()))
        {
            std::fprintf (stderr, "cannot write %s\n", f.fileName.toRawUTF8());
            return 1;
        }
    }

    std::printf ("wrote %d images to %s\n", (int)files.size(), dir.getFullPathName().toRawUTF8());
    return 0;
}

int check (const juce::File& dir, const std::vector<artgen::ArtFile>& files)
{
    int differing = 0;

    for (const auto& f : files)
    {
        juce::MemoryBlock committed;
        if (!dir.getChildFile (f.fileName).loadFileAsData (committed) || committed != f.bytes)
        {
            std::printf ("differs: %s\n", f.fileName.toRawUTF8());
            ++differing;
        }
    }

    std::printf ("%d of %d images match %s\n",
                 (int)files.size() - differing,
                 (int)files.size(),
                 dir.getFullPathName().toRawUTF8());
    return differing == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const bool checking = argc == 3 && juce::String (argv[1]) == "--check";
    const bool previewing = argc == 3 && juce::String (argv[1]) == "--preview";

    if (argc != 2 && !checking && !previewing)
    {
        std::fprintf (stderr, "usage: marvane_artgen OUTDIR | --check DIR | --preview DIR\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[argc - 1]);

    try
    {
        const auto files = artgen::renderAll();
        if (previewing)
            return write (dir, artgen::renderPreviews (files));
        return checking ? check (dir, files) : write (dir, files);
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "marvane_artgen: %s\n", e.what());
        return 1;
    }
}
