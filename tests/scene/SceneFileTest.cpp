// Scene files: the loader's errors and what a failed load leaves, includes, merges,
// imports and the refusal of files read inside themselves, path look-ups, the element
// reader's clips and value clips, and the variables section.

#include <regex>

#include "engine/scene/ImageContent.h"
#include "engine/scene/Modifiers.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/SoundClip.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/scene/SceneFileSupport.h"

namespace {

using namespace Engine;
using SceneTest::SceneFileTest;

// Names of the children of a clip, in order.
std::vector<std::string> ChildNames(const Clip::Handle& clip)
{
    // A null handle yields an empty list, so a path that finds nothing compares equal to an empty
    // vector instead of crashing.
    std::vector<std::string> names;
    if (clip)
        for (const Clip::Handle& child : clip->GetChildren())
            names.push_back(child->GetName());
    return names;
}

// One failing scene file: its path, the message the log must show for it, and the line number the
// loader reports.
struct BrokenFile {
    const char* file;
    const char* message;
    int line;  // where reading stopped
};

TEST_F(SceneFileTest, BrokenFilesFailWholeAndNameFileAndLine)
{
    const BrokenFile cases[] = {
        {"broken/missing.xml", "Nie mogę otworzyć pliku broken/missing.xml", 1},
        {"broken/end_tag_first.xml", "Nieoczekiwana sekcja 'scene'", 1},
        {"broken/wrong_top.xml", "Oczekiwalem sekcji 'scene'a dostalem 'level'", 1},
        {"broken/unknown_section.xml", "Nieoczekiwana sekcja 'stuff' ", 3},
        {"broken/two_roots.xml", "Nieoczekiwana sekcja 'root' ", 3},
        {"broken/no_root.xml", "Brak sekcji 'root' w scenie !", 4},
        {"broken/not_empty.xml", "Brak zamkniecia elementu", 4},
        {"broken/unknown_variable.xml", "Nieoczekiwany obiekt 'thing' ", 4},
        {"broken/timeline_without_id.xml", "Brak atrybutu 'Id' w sekcji 'Timeline'", 6},
        {"broken/malformed_midway.xml", "Malformed XML", 7},
        {"broken/cut_off.xml", "Brak zamkniecia elementu", 5},
        {"broken/undeclared_particle.xml", "Particle resource not found: PARTICLE_NOT_DECLARED", 5},
    };
    // Installed once before the loop, so every case, undeclared_particle among them, loads with a
    // particle manager present.
    scene->SetParticleManager(std::make_shared<Particles::ParticleManager>());
    // Earlier loads keep what they added.
    ASSERT_TRUE(LoadText("<scene><variables><var name=\"Kept\" value=\"1\"/></variables>"
                         "<root><graph name=\"kept\"><node name=\"n\"/></graph></root></scene>"));
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.file);
        Engine::RestartLogFiles();
        EXPECT_FALSE(scene->Load(c.file));
        EXPECT_FALSE(scene->IsLoaded());
        // The root survives a failed load as the empty "_root" clip rather than being dropped.
        ASSERT_TRUE(scene->GetRoot());
        EXPECT_EQ(scene->GetRoot()->GetName(), "_root");
        EXPECT_EQ(scene->GetRoot()->GetChildCount(), 0);
        ASSERT_TRUE(scene->GetLibrary());
        EXPECT_EQ(scene->GetLibrary()->GetChildCount(), 0);
        // Both the name map and the full list still hold exactly the one variable from the good
        // load.
        EXPECT_EQ(scene->GetVariables().size(), 1u);
        EXPECT_EQ(scene->GetVariables().count("Kept"), 1u);
        EXPECT_EQ(scene->GetAllVariables().size(), 1u);
        EXPECT_EQ(scene->GetGraphs().size(), 1u);
        // Built per case from the table, so a wrong line number fails the test even when the
        // message is right.
        const std::string expected =
            ":E: Scene " + std::string(c.file) + ", line " + std::to_string(c.line) + ": " + c.message + "\n";
        EXPECT_NE(Log().find(expected), std::string::npos) << Log();
    }
}

// Nesting depth is limited: 300 nested clips are refused with "Elements nested too deep" and add
// nothing, while 200 load. The limit therefore lies between the two.
TEST_F(SceneFileTest, DeepNestingFailsBeforeTheStackRunsOut)
{
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<clip name=\"c\">";
    for (int i = 0; i < 300; ++i)
        deep += "</clip>";
    // The failed load leaves the root childless even though the outer clips were well formed.
    EXPECT_FALSE(LoadRoot(deep));
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 0);
    EXPECT_NE(Log().find("Elements nested too deep\n"), std::string::npos);
    // 200 levels are fine.
    deep.clear();
    for (int i = 0; i < 200; ++i)
        deep += "<clip name=\"c\">";
    for (int i = 0; i < 200; ++i)
        deep += "</clip>";
    EXPECT_TRUE(LoadRoot(deep));
}

// Both a zero-byte file and one holding only a declaration and a comment lack a scene section and
// fail.
TEST_F(SceneFileTest, AnEmptyFileFails)
{
    EXPECT_FALSE(LoadText(""));
    EXPECT_FALSE(LoadText("<?xml version=\"1.0\"?>\n<!-- nothing -->\n"));
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 0);
}

// Include failures are only warnings (":W:"): the self-include, the missing file and a file whose
// top section is 'scene' instead of 'library' are each logged, and the load still succeeds.
TEST_F(SceneFileTest, IncludesReadLibrariesOnceAndGoOnPastFailures)
{
    // The library includes itself: the inner include is refused like a missing file.
    ASSERT_TRUE(scene->Load("ok/includes_self_library.xml"));
    // Library clips appear in reading order, with the refused and failed includes contributing
    // nothing between them.
    EXPECT_EQ(ChildNames(scene->GetLibrary()), (std::vector<std::string>{"Once", "After", "Own"}));
    EXPECT_EQ(ChildNames(scene->GetRoot()), (std::vector<std::string>{"Copy"}));
    const std::string log = Log();
    // The refusal is logged under the library's own path, showing that a file being read cannot be
    // read again inside itself.
    EXPECT_NE(log.find(":W: Scene file ok/self_library.xml refused: it is already being read\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find(":W: Scene library ok/missing_library.xml, line 1: Nie mogę otworzyć pliku "
                       "ok/missing_library.xml\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(":W: Scene library ok/not_a_library.xml, line 1: Oczekiwalem sekcji 'library'a dostalem "
                       "'scene'\n"),
              std::string::npos)
        << log;
}

// merge_a merges merge_b, which merges merge_a back. The inner merge is refused because merge_a is
// still being read, so the cycle ends after one pass. The root gets A1 and B1, and the variables
// of both files.
TEST_F(SceneFileTest, ScenesThatMergeEachOtherStopAtTheFirstRepeat)
{
    ASSERT_TRUE(scene->Load("ok/merge_a.xml"));
    // B's merge of A is refused while A is read; A takes B's clips it lacks.
    EXPECT_EQ(ChildNames(scene->GetRoot()), (std::vector<std::string>{"A1", "B1"}));
    EXPECT_EQ(scene->GetVariables().count("FromA"), 1u);
    EXPECT_EQ(scene->GetVariables().count("FromB"), 1u);
    EXPECT_NE(Log().find("Scene file ok/merge_a.xml refused: it is already being read"), std::string::npos);
}

// Twenty library files each include the next, but the open-file depth is capped at 16. The scene
// is file 1 and chain0 through chain14 are files 2 to 16, each adding one clip (15 in all).
// chain15 would be the 17th and is refused.
TEST_F(SceneFileTest, ChainsStopAtSixteenFiles)
{
    // chain0 includes chain1 ... each library file includes the next.
    for (int i = 0; i < 20; ++i)
        WriteFile("chain" + std::to_string(i) + ".xml",
                  "<library><clip name=\"c" + std::to_string(i) + "\"/><include name=\"chain" + std::to_string(i + 1) +
                      ".xml\"/></library>");
    // The load still succeeds even though the chain was cut short.
    ASSERT_TRUE(LoadText("<scene><library><include name=\"chain0.xml\"/></library><root/></scene>"));
    // The scene and 15 library files.
    EXPECT_EQ(scene->GetLibrary()->GetChildCount(), 15);
    EXPECT_NE(Log().find("Scene file chain15.xml refused: files are nested too deep"), std::string::npos);
}

// Paths are dotted full names starting at "_root" or "_library". The first segment is
// case-sensitive, so "root" and "_Library" fail.
TEST_F(SceneFileTest, PathLookups)
{
    ASSERT_TRUE(LoadText("<scene><library><clip name=\"RequestQueueTemplate\"/></library>"
                         "<root><clip name=\"Bar\"><clip name=\"PIVOT_Bar\"><clip name=\"Bar\"/></clip></clip>"
                         "<clip name=\"\"><clip name=\"x\"/></clip></root></scene>"));
    // The empty path finds nothing.
    EXPECT_FALSE(Find(""));
    EXPECT_FALSE(Find("root"));
    EXPECT_EQ(Find("_root"), scene->GetRoot());
    // A trailing dot still resolves to the root itself.
    EXPECT_EQ(Find("_root."), scene->GetRoot());
    // A name may repeat at different depths: the inner Bar is reached through PIVOT_Bar.
    EXPECT_EQ(Find("_root.Bar.PIVOT_Bar.Bar")->GetFullName(), "_root.Bar.PIVOT_Bar.Bar");
    EXPECT_TRUE(Find("_library.RequestQueueTemplate"));
    EXPECT_FALSE(Find("_Library.RequestQueueTemplate"));
    // An empty segment matches the child whose name is empty, which is how x is reached.
    EXPECT_EQ(Find("_root..x")->GetName(), "x");
    EXPECT_FALSE(Find("_root.Bar.Missing"));
}

// Attribute names match in any case (SCALEX, scaley). Booleans accept "1", "true" and "TRUE", and
// colours are read as hexadecimal ARGB.
TEST_F(SceneFileTest, ClipAttributesBecomeTransformAndFlags)
{
    ASSERT_TRUE(LoadRoot(
        "<clip name=\"a\" SCALEX=\"2\" scaley=\"3\" rotate=\"90\" transx=\"10\" transy=\"20\" bDrawCenter=\"1\" "
        "CenterColor=\"0xFF00FF00\" visible=\"false\" color=\"0x80FF0000\" drawAbsolute=\"true\" "
        "absoluteSize=\"TRUE\" group=\"101\"/>"
        "<clip name=\"flipped\" scale=\"2\" bFlipH=\"true\" bFlipV=\"1\"/>"
        "<clip name=\"defaults\" scale=\"\" rotate=\"abc\" transx=\"\" visible=\"maybe\"/>"
        "<clip name=\"centre\" ScreenAlign=\"center\" ScreenVAlign=\"bottom\" transx=\"1\"/>"
        "<clip name=\"right\" ScreenAlign=\"right\" ScreenVAlign=\"Center\"/>"
        "<clip name=\"mac\" platform=\"mac\"><clip name=\"inner\"/><text sText=\"x\"/></clip>"
        "<clip name=\"after\"/>"));
    const Clip::Handle a = Find("_root.a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetScale(), Vector2(2, 3));
    // rotate is given in degrees and stored in radians: 90 becomes pi/2.
    EXPECT_NEAR(a->GetRotation(), 3.1415927f / 2, 1e-5f);
    EXPECT_EQ(a->GetPosition(), Vector2(10, 20));
    EXPECT_TRUE(a->GetDrawCenter());
    EXPECT_EQ(a->GetCenterColor(), 0xFF00FF00u);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(a->GetOwnColor().ToARGB(), 0x80FF0000u);
    // drawAbsolute turns on GUI graphics, and absoluteSize turns on following the zoom.
    EXPECT_TRUE(a->GetUseGuiGraphics());
    EXPECT_TRUE(a->GetFollowZoom());
    // group is read as binary digits: "101" gives 4 + 0 + 1 = 5.
    EXPECT_EQ(a->GetMask(), 5);

    // scale sets both axes, and each flip negates one: 2 becomes (-2, -2).
    EXPECT_EQ(Find("_root.flipped")->GetScale(), Vector2(-2, -2));
    // Empty or unparseable values keep the defaults: scale 1, rotation 0, visible, mask -1 (every
    // bit set) and opaque white.
    const Clip::Handle d = Find("_root.defaults");
    EXPECT_EQ(d->GetScale(), Vector2(1, 1));
    EXPECT_EQ(d->GetRotation(), 0.0f);
    EXPECT_TRUE(d->IsVisible());
    EXPECT_EQ(d->GetMask(), -1);
    EXPECT_EQ(d->GetOwnColor().ToARGB(), 0xFFFFFFFFu);
    // Half the width and the full height; the words compare exactly.
    EXPECT_EQ(Find("_root.centre")->GetPosition(), Vector2(513, 768));
    // "right" puts x at the full width, 1024. "Center" with a capital C matches no vertical word,
    // so y stays 0.
    EXPECT_EQ(Find("_root.right")->GetPosition(), Vector2(1024, 0));
    // A clip for another platform is skipped with its children; reading goes on.
    EXPECT_EQ(ChildNames(scene->GetRoot()),
              (std::vector<std::string>{"a", "flipped", "defaults", "centre", "right", "after"}));
}

// Value clips (int, float, bool, string) carry a TClipVar content. Imports copy library clips, and
// SoundXAudio clips get a sound content from the sound manager fake.
TEST_F(SceneFileTest, ValueClipsImportsAndSoundClips)
{
    ASSERT_TRUE(LoadText(
        "<scene><library><clip name=\"Tpl\" transx=\"5\"><clip name=\"Child\"/></clip></library><root>"
        "<int name=\"i\" value=\"0x1F\" transx=\"9\"/><float name=\"f\" value=\"-2.75\"/>"
        "<bool name=\"b\" value=\"TRUE\"/><string name=\"s\" value=\"L#KEY\"/><int name=\"bad\" value=\"\"/>"
        "<import id=\"Tpl\" transx=\"10\"/><import id=\"Tpl\" name=\"\"/><import id=\"Tpl\" name=\"named\"/>"
        "<import id=\"Missing\" name=\"none\"/><import name=\"noid\"/>"
        "<SoundXAudio name=\"nul\" path=\"null\"/><SoundXAudio name=\"snd\" path=\"SOUND_CLICK\" volume=\"0.5\"/>"
        "<SoundXAudio name=\"nopath\"/><clip name=\"sibling\"/>"
        "</root></scene>"));
    // Looks a value up by its name under the root.
    const auto value = [&](const std::string& name) { return scene->FindClipContentAs<TClipVar>("_root." + name); };
    ASSERT_TRUE(value("i"));
    // "0x1F" is read as hexadecimal: 31, which prints back as "31".
    EXPECT_EQ(value("i")->GetInt(), 31);
    EXPECT_EQ(value("i")->GetText(), "31");
    // Value clips are hidden and ignore transform attributes, so transx="9" leaves i at (0, 0).
    EXPECT_FALSE(Find("_root.i")->IsVisible());
    EXPECT_EQ(Find("_root.i")->GetPosition(), Vector2(0, 0));  // no transform from the attributes
    // A float prints with six decimals and truncates toward zero as an int: -2.75 gives -2.
    EXPECT_EQ(value("f")->GetText(), "-2.750000");
    EXPECT_EQ(value("f")->GetInt(), -2);
    EXPECT_EQ(value("b")->GetFloat(), 1.0f);
    // A value clip keeps the "L#" prefix, unlike struct members below.
    EXPECT_EQ(value("s")->GetText(), "L#KEY");
    // An empty int value reads as 0.
    EXPECT_EQ(value("bad")->GetInt(), 0);

    // Imports: copies named by "name" (empty without), transforms composed.
    const std::vector<std::string> names = ChildNames(scene->GetRoot());
    // Both the import with no name attribute and the one with name="" produce a copy with an empty
    // name.
    EXPECT_EQ(std::count(names.begin(), names.end(), ""), 2);
    const Clip::Handle named = Find("_root.named");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetChildCount(), 1);
    EXPECT_NE(named, Find("_library.Tpl"));
    // Child 5 is the first import, after i, f, b, s and bad. Its position composes the template's
    // transx 5 with the import's 10, giving 15.
    EXPECT_EQ(scene->GetRoot()->GetChild(5)->GetPosition(), Vector2(15, 0));
    // An unknown id or a missing id adds no clip.
    EXPECT_FALSE(Find("_root.none"));
    EXPECT_FALSE(Find("_root.noid"));

    // Sound clips: "null" and a missing path add nothing; the next element is a sibling.
    EXPECT_FALSE(Find("_root.nul"));
    EXPECT_FALSE(Find("_root.nopath"));
    const auto sound = scene->FindClipContentAs<TSoundXAudio>("_root.snd");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetSound(), "SOUND_CLICK");
    EXPECT_FALSE(Find("_root.snd")->IsVisible());
    ASSERT_FALSE(recording->handedOut.empty());
    // The last instance the manager handed out received the volume attribute, 0.5.
    EXPECT_EQ(recording->handedOut.back().second->volume, 0.5f);
    EXPECT_TRUE(Find("_root.sibling"));
}

// A merge adds only the clips the parent lacks by name.
TEST_F(SceneFileTest, MergesBringWhatTheParentLacks)
{
    // other.xml has library clips L1 and Shared, and root clips R1 (at x 3) and Shared.
    WriteFile("other.xml", "<scene><library><clip name=\"L1\"/><clip name=\"Shared\"/></library>"
                           "<root><clip name=\"R1\" transx=\"3\"/><clip name=\"Shared\"/></root></scene>");
    ASSERT_TRUE(LoadText("<scene><library><clip name=\"Shared\" transx=\"7\"/><merge scene=\"other.xml\"/></library>"
                         "<root><clip name=\"Shared\"/><clip name=\"Holder\" transx=\"100\">"
                         "<merge scene=\"other.xml\"/></clip><merge scene=\"missing.xml\"/><merge/>"
                         "<include name=\"other.xml\"/></root></scene>"));
    // In the library, the existing Shared keeps its own transx 7, and only L1 is appended after
    // it.
    EXPECT_EQ(ChildNames(scene->GetLibrary()), (std::vector<std::string>{"Shared", "L1"}));
    EXPECT_EQ(Find("_library.Shared")->GetPosition(), Vector2(7, 0));
    // Holder starts empty, so it takes both R1 and Shared from other.xml's root.
    EXPECT_EQ(ChildNames(Find("_root.Holder")), (std::vector<std::string>{"R1", "Shared"}));
    // Moved clips take the parent's world transform.
    EXPECT_EQ(Find("_root.Holder.R1")->GetWorldPosition(), Vector2(103, 0));
    // An include in the root reads nothing.
    EXPECT_EQ(ChildNames(scene->GetRoot()), (std::vector<std::string>{"Shared", "Holder"}));
}

// An unknown tag is skipped without consuming its contents. Clip c becomes p's child, and
// </unknown> closes p's list, so "lost" lands in the root.
TEST_F(SceneFileTest, UnknownElementsLeaveTheirContentsToTheParent)
{
    // The unknown tag is not consumed: its child is read as the parent's, its end tag
    // ends the parent's list.
    ASSERT_TRUE(LoadRoot("<clip name=\"p\"><unknown><clip name=\"c\"/></unknown><clip name=\"lost\"/></clip>"));
    // p ends up holding only c.
    EXPECT_EQ(ChildNames(Find("_root.p")), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(Find("_root.lost"));
}

TEST_F(SceneFileTest, VariablesSection)
{
    // Duplicates, platform filters, a nameless var, a struct and a second variables section after
    // the root all go through one load.
    ASSERT_TRUE(LoadText(
        "<scene><variables>"
        "<var name=\"A\" value=\"1\"/><var name=\"A\" value=\"2\"/><var name=\"Tab\" platform=\"idevice\"/>"
        "<var name=\"Desk\" platform=\"pc, mac\"/><var name=\"Odd\" platform=\"pc,toaster\"/>"
        "<var name=\"Any\" platform=\"\"/><var value=\"no name\"/>"
        "<struct name=\"Guest\" Patience=\"3.5\" Color=\"0x1F\" Label=\"L#COMMON_TITLE\" Short=\"L#\" Word=\"maybe\"/>"
        "</variables><root/>"
        "<variables><var name=\"Later\" value=\"x\"/></variables></scene>"));
    Scene::VariableMap& map = scene->GetVariables();
    // A repeated name keeps its first value in the map, but both entries are counted in the full
    // list.
    EXPECT_EQ(map.at("A")->mValue, "1");
    // The six entries are A twice, Desk, Any, Guest and Later. Tab, Odd and the nameless var are
    // left out.
    EXPECT_EQ(scene->GetAllVariables().size(), 6u);
    EXPECT_EQ(map.count("Tab"), 0u);
    EXPECT_EQ(map.count("Desk"), 1u);
    // "pc, mac" is kept while "pc,toaster" is not, and an empty platform matches.
    EXPECT_EQ(map.count("Odd"), 0u);
    EXPECT_EQ(map.count("Any"), 1u);
    EXPECT_EQ(map.count("Later"), 1u);

    // A struct's attributes become members, "name" included. They are ordered regardless of case,
    // so "name" falls between Label and Patience.
    const std::shared_ptr<Variable> guest = map.at("Guest");
    ASSERT_TRUE(guest->mMembers);
    std::vector<std::string> members;
    for (const sNamedSubVar& m : *guest->mMembers)
        members.push_back(m.mName + "=" + m.mValue);
    // "L#COMMON_TITLE" loses its prefix, while a bare "L#" stays as it is.
    EXPECT_EQ(members, (std::vector<std::string>{"Color=0x1F", "Label=COMMON_TITLE", "name=Guest",
                                                 "Patience=3.5", "Short=L#", "Word=maybe"}));
    float f = 0;
    // Member names are case-sensitive. A miss returns false and writes the default, 9.
    EXPECT_FALSE(guest->GetMemberFloat("patience", &f, 9.0f));
    EXPECT_EQ(f, 9.0f);
    EXPECT_TRUE(guest->GetMemberFloat("Patience", &f, 9.0f));
    EXPECT_EQ(f, 3.5f);
    int i = 0;
    // Member ints parse hexadecimal too: "0x1F" gives 31.
    EXPECT_TRUE(guest->GetMemberInt("Color", &i, 0));
    EXPECT_EQ(i, 31);
    bool b = true;
    EXPECT_TRUE(guest->GetMemberBool("Word", &b, false));  // found, does not parse: the default
    EXPECT_FALSE(b);
    std::string s;
    // A plain var has no members, so every member lookup returns the default.
    EXPECT_FALSE(map.at("A")->GetMemberString("x", &s, "dflt"));
    EXPECT_EQ(s, "dflt");
    // A clone gets its own member list of the same length rather than sharing the original's.
    const std::shared_ptr<Variable> copy = guest->Clone();
    EXPECT_NE(copy->mMembers, guest->mMembers);
    EXPECT_EQ(copy->mMembers->size(), guest->mMembers->size());

    // A second load keeps the first file's variables; a name defined again keeps
    // its first definition and is listed twice.
    ASSERT_TRUE(LoadText("<scene><variables><var name=\"A\" value=\"3\"/><var name=\"New\"/></variables>"
                         "<root/></scene>",
                         "t.xml"));
    // Reloading keeps A at "1". The list grows from 6 to 8 with the second A and New.
    EXPECT_EQ(map.at("A")->mValue, "1");
    EXPECT_EQ(map.count("New"), 1u);
    EXPECT_EQ(scene->GetAllVariables().size(), 8u);
}

// Merged variables are appended in the merged file's map order rather than its text order: other
// (B), c, z rather than z, other, c.
TEST_F(SceneFileTest, VariablesMergedFromAnotherFileInItsMapOrder)
{
    WriteFile("vars.xml", "<scene><variables><var name=\"Z\" value=\"z\"/><var name=\"B\" value=\"other\"/>"
                          "<var name=\"C\" value=\"c\"/></variables><root/></scene>");
    // The merge of missing.xml and the merge filtered to mac add nothing, leaving four entries.
    ASSERT_TRUE(LoadText("<scene><variables><var name=\"B\" value=\"own\"/><merge scene=\"vars.xml\"/>"
                         "<merge scene=\"missing.xml\"/><merge scene=\"vars.xml\" platform=\"mac\"/>"
                         "</variables><root/></scene>"));
    std::vector<std::string> order;
    for (const auto& v : scene->GetAllVariables())
        order.push_back(v->mValue);
    EXPECT_EQ(order, (std::vector<std::string>{"own", "other", "c", "z"}));
    // The name map keeps the file's own B over the merged one.
    EXPECT_EQ(scene->GetVariables().at("B")->mValue, "own");
}

// Group masks are tested against the scene's draw mask when drawing.
TEST_F(SceneFileTest, GroupMasksAgainstTheDrawMask)
{
    // FilledRect elements accept a group attribute but keep mask -1.
    ASSERT_TRUE(LoadRoot("<FilledRect name=\"two\" group=\"10\"/><FilledRect name=\"six\" group=\"110\"/>"
                         "<FilledRect name=\"all\"/>"));
    // Rectangles take no group mask from the file.
    EXPECT_EQ(Find("_root.two")->GetMask(), -1);
    ASSERT_TRUE(LoadRoot("<clip name=\"two\" group=\"10\"><FilledRect color=\"0xFFFFFFFF\"/></clip>"
                         "<clip name=\"six\" group=\"110\"><FilledRect color=\"0xFFFFFFFF\"/></clip>"));
    // Draw mask 4 is binary 100. Mask 6 (110) shares that bit, so "six" is drawn; mask 2 (010)
    // does not, so "two" is skipped, and one draw is expected.
    scene->SetDrawMask(4);
    Graphics g;
    scene->Draw(&g);
    EXPECT_EQ(renderer->draws.size(), 1u);
}

}  // namespace
