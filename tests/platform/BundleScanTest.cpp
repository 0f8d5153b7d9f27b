// Scanning a plug-in folder: a bundle whose description cannot be read is
// left out and named, and the others are found all the same.

#include "UnitTestSupport.h"

using namespace UnitTestSupport;

TEST (BundleScan, ABrokenBundleIsSkippedAndNamed)
{
    // The temporary file only supplies a unique hidden path. A directory is then created there and
    // removed at the end.
    juce::TemporaryFile holder { juce::String(), juce::TemporaryFile::useHiddenFile };
    const auto dir = holder.getFile();
    ASSERT_TRUE (dir.createDirectory());
    ASSERT_TRUE (testPluginDir()
                     .getChildFile ("Marvane Test.component")
                     .copyDirectoryTo (dir.getChildFile ("Marvane Test.component")));

    // 30000 nested, unclosed tags: nesting far deeper than a readable property list.
    std::string deep = "<plist version=\"1.0\">";
    for (int i = 0; i < 30000; ++i)
        deep += "<a>";
    const auto deepPlist = dir.getChildFile ("Deep.component/Contents/Info.plist");
    ASSERT_TRUE (deepPlist.getParentDirectory().createDirectory());
    ASSERT_TRUE (deepPlist.replaceWithData (deep.data(), deep.size()));
    // Here Info.plist is itself a directory, so there is no file to read.
    ASSERT_TRUE (dir.getChildFile ("Folder.component/Contents/Info.plist").createDirectory());
    // A bundle directory with no contents at all.
    ASSERT_TRUE (dir.getChildFile ("Empty.component").createDirectory());

    juce::StringArray skipped;
    const auto found = ComponentBundle::findIn (dir, &skipped);
    // Only the copied test bundle is found; all three broken ones are left out without stopping
    // the scan.
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].name, "Marvane Test");

    // Sorting puts Deep, Empty and Folder in a fixed order for the checks below.
    skipped.sort (false);
    ASSERT_EQ (skipped.size(), 3) << skipped.joinIntoString ("\n");
    EXPECT_TRUE (skipped[0].contains ("Deep.component/Contents/Info.plist is no readable property list")) << skipped[0];
    EXPECT_TRUE (skipped[1].contains ("Empty.component is not a component bundle")) << skipped[1];
    EXPECT_TRUE (skipped[2].contains ("Folder.component")) << skipped[2];
    dir.deleteRecursively();
}
