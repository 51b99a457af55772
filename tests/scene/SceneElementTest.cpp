// Scene files, piece by piece: attribute readers, platform lists, bit strings, the
// content elements (alignment offsets, damping clamps, texts, images, rectangles,
// frames), navigation graphs and their searches, timelines and named frames.

#include "engine/resources/XMLParser.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Modifiers.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/PlatformMask.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "tests/scene/SceneFileSupport.h"

namespace {

using namespace Engine;
using SceneTest::SceneFileTest;

// An element record with the attributes given (names and values stay alive in the
// vector of strings).
struct Element {
    // The pairs are copied into strings first, and the attributes are set from those stored copies
    // rather than from the initializer list, so every c_str pointer handed to SetAttribute points
    // into this object.
    explicit Element(std::initializer_list<std::pair<std::string, std::string>> attributes) : strings(attributes)
    {
        // The readers under test only look at attributes, so any start tag works; "clip" is used
        // for every element built here.
        e.mType = XMLElement::kStartTag;
        e.mName = "clip";
        for (const auto& [name, value] : strings)
            e.SetAttribute(name.c_str(), value.c_str());
    }
    // Declared before e, so it is destroyed after e and the pointers e was given stay valid for
    // e's whole lifetime; swapping the two members would reverse that order.
    std::vector<std::pair<std::string, std::string>> strings;
    XMLElement e;
};

// Attribute names are matched without regard to case: "B1", "I" and "T" find the lower-case names
// written above. A value that does not parse gives back the caller's default rather than zero or
// false.
TEST(SceneAttributes, ReadersFallBackToTheirDefaults)
{
    Element el({{"b1", "TRUE"}, {"b0", "0"}, {"bx", "yes"}, {"be", ""}, {"i", "0x1F"}, {"ineg", "-12"},
                {"ibad", "0xZZ"}, {"f", "2.5"}, {"fbad", "abc"}, {"fe", ""}, {"t", "text"}});
    const XMLElement& e = el.e;
    EXPECT_TRUE(ReadAttributeBool(e, "B1", false));
    EXPECT_FALSE(ReadAttributeBool(e, "b0", true));
    EXPECT_TRUE(ReadAttributeBool(e, "bx", true));
    // An empty value counts as unreadable, so the default false comes back.
    EXPECT_FALSE(ReadAttributeBool(e, "be", false));
    EXPECT_TRUE(ReadAttributeBool(e, "missing", true));
    // "0x1F" is read as hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(ReadAttributeInt(e, "I", 0), 31);
    EXPECT_EQ(ReadAttributeInt(e, "ineg", 0), -12);
    // "0xZZ" has no hex digits after the prefix, so the default 7 is returned rather than 0.
    EXPECT_EQ(ReadAttributeInt(e, "ibad", 7), 7);
    EXPECT_EQ(ReadAttributeFloat(e, "f", 0), 2.5f);
    // Both the non-numeric "abc" and the empty string fall back to the default 4.
    EXPECT_EQ(ReadAttributeFloat(e, "fbad", 4), 4.0f);
    EXPECT_EQ(ReadAttributeFloat(e, "fe", 4), 4.0f);
    std::string text;
    EXPECT_TRUE(ReadAttributeText(e, "T", &text));
    EXPECT_EQ(text, "text");
    // A missing attribute returns false and also resets the output to empty, so the earlier "text"
    // does not survive.
    EXPECT_FALSE(ReadAttributeText(e, "missing", &text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(ParseBoolOr("1", false));
    // A null string takes the default, like a missing attribute.
    EXPECT_FALSE(ParseBoolOr(nullptr, false));
    EXPECT_TRUE(ParseBoolOr("nope", true));
}

TEST(SceneAttributes, BitStringsReadFromTheRight)
{
    // Each character takes one bit position counted from the right. In "101" the ones sit at bits
    // 0 and 2, giving 5. A character other than 0 or 1 takes no position: in "1x0" the 0 is bit 0
    // and the 1 becomes bit 1, giving 2, and "abc" gives 0, not the default. Only the empty string
    // returns the default -1. A 1 at the 32nd place sets the sign bit (INT32_MIN), and 33 ones
    // still give all 32 bits set, -1.
    const struct {
        const char* text;
        int bits;
    } cases[] = {{"101", 5}, {"1x0", 2}, {"0", 0}, {"", -1}, {"10000000000000000000000000000000", INT32_MIN},
                 {"111111111111111111111111111111111", -1}, {"abc", 0}};
    for (const auto& c : cases) {
        Element el({{"group", c.text}});
        EXPECT_EQ(ReadAttributeBits(el.e, "group", -1), c.bits) << c.text;
    }
}

TEST(SceneAttributes, LocalizedTextKeys)
{
    const struct {
        const char* in;
        const char* out;
        bool result;
    } cases[] = {{"L#KEY", "KEY", true}, {"L#", "L#", false}, {"L#K", "K", true}, {"l#KEY", "l#KEY", false},
                 {"", "", false}};
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(IsLocalizedTextKey(text), c.result) << c.in;
        EXPECT_EQ(text, c.out);
    }
}

TEST(PlatformMasks, ListsAndMatches)
{
    const struct {
        const char* list;
        bool parses;
        int mask;
        bool matches;
    } cases[] = {
        {"pc", true, 0x81, true},           {"desktop", true, 0x83, true},     {"all", true, 0x8F, true},
        {" PC , Mac ", true, 0x83, true},   {"mac", true, 0x82, false},        {"ipad", true, 0x84, false},
        {"iphone", true, 0x88, false},      {"idevice", true, 0x8C, false},    {"all,!mac", true, 0x8D, true},
        {"!pc", true, 0x80, false},         {"!mac", true, 0x80, false},       {"retina", true, 0x9000, false},
        {"!retina", true, 0x8000, true},    {"pc,retina", true, 0x9081, false}, {"", true, 0, true},
        {"pc,,mac", false, 15, true},       {"pc,toaster", false, 15, true},   {"ALL,!PC", true, 0x8E, false},
    };
    for (const auto& c : cases) {
        int mask = -5;
        EXPECT_EQ(ParsePlatformMask(c.list, &mask, 15), c.parses) << c.list;
        EXPECT_EQ(mask, c.mask) << c.list;
        EXPECT_EQ(MatchesPlatformMask(mask), c.matches) << c.list;
    }
    // The failure default 15 is itself a mask that matches.
    EXPECT_TRUE(MatchesPlatformMask(15));
}

TEST(SceneContent, AlignmentOffsetsAndDampingClamps)
{
    TImageAttributes a;
    a.mScaleX = 2.0f;
    a.mScaleY = 3.0f;
    // The offset is half the content size times the scale, pushed toward the aligned edge. For a
    // 64 x 32 content at scale 2 x 3, Left/Top gives (64 / 2 * 2, 32 / 2 * 3) = (64, 48),
    // Right/Bottom gives the negation, and Center gives zero.
    const struct {
        int align, valign;
        Vector2 offset;
    } cases[] = {{EContentAlign::Left, EContentVAlign::Top, Vector2(64, 48)},
                 {EContentAlign::Right, EContentVAlign::Bottom, Vector2(-64, -48)},
                 {EContentAlign::Center, EContentVAlign::Center, Vector2(0, 0)}};
    for (const auto& c : cases) {
        a.mAlign = c.align;
        a.mVAlign = c.valign;
        EXPECT_EQ(GetSizeAlignOffset(a, 64, 32), c.offset);
    }

    const struct {
        float in, waver, rotator;
    } clamps[] = {{2.5f, 1.0f, 1.0f}, {-0.5f, 0.0f, -0.5f}, {-5000.0f, 0.0f, -1000.0f}, {0.25f, 0.25f, 0.25f}};
    for (const auto& c : clamps) {
        // std::to_string writes six decimals ("2.500000"), which the float reader must accept.
        Element el({{"fXDampingScaleFact", std::to_string(c.in)}, {"fRotationDampingFact", std::to_string(c.in)}});
        TWaverAttributes w;
        ReadWaverAttributes(el.e, w);
        EXPECT_EQ(w.mXDamping, c.in);  // read as written, clamped by the setters
        TRotator rotator;
        rotator.SetDamping(c.in);
        EXPECT_EQ(rotator.GetDamping(), c.rotator);
    }
}

TEST_F(SceneFileTest, ContentElements)
{
    ASSERT_TRUE(LoadRoot(
        "<waver name=\"w\" fWaveScaleX=\"10\" fXDampingScaleFact=\"2.5\" fYDampingScaleFact=\"-0.5\" bEnabled=\"0\">"
        "<clip name=\"inner\"/></waver>"
        "<rotator name=\"r\" fRotationDampingFact=\"-5000\" fRotationSpeed=\"90\"/>"
        "<scaler name=\"s\" fScaleX=\"0.5\"/>"
        "<text name=\"t\" sText=\"L#KEY\"/><text2 name=\"t2\" sText=\"L#\" align=\"left\" valign=\"bottom\" "
        "WordWrap=\"100\" color=\"0x80102030\"/><text name=\"nofont\" sText=\"x\" sFont=\"FONT_MISSING\"/>"
        "<text name=\"t3\" sFont=\"\" valign=\"center\"/>"
        "<Image name=\"i\" Path=\"IMAGE_A\" align=\"left\" ScaleX=\"2\" transx=\"10\" Additive=\"true\" "
        "Paused=\"1\" iStartFrame=\"3\"><clip name=\"kid\"/></Image>"
        "<ImageEx name=\"sheet\" Path=\"IMAGE_SHEET\" valign=\"top\" ReversedAnim=\"true\" fUPan=\"0.5\"/>"
        "<Image name=\"noimage\" Path=\"\"><clip name=\"dropped\"/></Image>"
        "<Image name=\"noimage2\"/>"
        "<FilledRect name=\"rect\"/><FilledRect name=\"rect2\" width=\"100\" height=\"50\" align=\"right\" "
        "color=\"0xFF00FF00\" visible=\"false\"/>"
        "<Frame name=\"frame\" width=\"40\" height=\"20\" borderIm=\"IMAGE_B\" cornerIm=\"IMAGE_B\"/>"
        "<particle name=\"p\" Path=\"PARTICLE_X\"/><clip name=\"afterParticle\"/>"));

    const Clip::Handle w = Find("_root.w");
    ASSERT_TRUE(w);
    EXPECT_TRUE(Find("_root.w.inner"));
    // A waver element gives the clip a translation modifier rather than content. fWaveScaleX
    // becomes the X amplitude, and the child clip is still built under it.
    const auto waver = std::dynamic_pointer_cast<TWaver>(w->GetTransModifier());
    ASSERT_TRUE(waver);
    EXPECT_EQ(waver->GetAmplitudeX(), 10.0f);
    const auto rotator = std::dynamic_pointer_cast<TRotator>(Find("_root.r")->GetTransModifier());
    ASSERT_TRUE(rotator);
    // -5000 was clamped by the setter to its lower limit.
    EXPECT_EQ(rotator->GetDamping(), -1000.0f);
    EXPECT_EQ(rotator->GetSpeed(), 90.0f);
    const auto scaler = std::dynamic_pointer_cast<TScaler>(Find("_root.s")->GetTransModifier());
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler->GetAmplitudeX(), 0.5f);

    // Texts: a leading L# goes; centred and top-aligned by default.
    const auto t = scene->FindClipContentAs<TRenderableString2>("_root.t");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetTextKey(), "KEY");
    EXPECT_EQ(t->GetAlign(), 0);
    EXPECT_EQ(t->GetVAlign(), 1);
    const auto t2 = scene->FindClipContentAs<TRenderableString2>("_root.t2");
    // "L#" with nothing after it is kept as the literal key. Align "left" reads as -1, valign
    // "bottom" as 2, and WordWrap sets the wrap width.
    EXPECT_EQ(t2->GetTextKey(), "L#");
    EXPECT_EQ(t2->GetAlign(), -1);
    EXPECT_EQ(t2->GetVAlign(), 2);
    EXPECT_EQ(t2->GetWrapWidth(), 100.0f);
    EXPECT_EQ(t2->GetColor().ToARGB(), 0x80102030u);
    // A text whose font cannot be found builds no clip at all.
    EXPECT_FALSE(Find("_root.nofont"));
    // An empty sFont does not drop the clip the way an unknown font does, and valign "center"
    // reads as 0.
    EXPECT_EQ(scene->FindClipContentAs<TRenderableString2>("_root.t3")->GetVAlign(), 0);

    // Images: cel width 64, "left" and ScaleX 2 put the clip 64 units right.
    const Clip::Handle i = Find("_root.i");
    ASSERT_TRUE(i);
    // The cel is 64 wide, so half of it times ScaleX 2 is 64; added to transx 10 this gives x =
    // 74. With no valign the image is centred vertically, so y stays 0.
    EXPECT_EQ(i->GetPosition(), Vector2(74, 0));
    EXPECT_TRUE(Find("_root.i.kid"));
    const auto image = scene->FindClipContentAs<TImageExRenderable>("_root.i");
    // Additive="true" selects draw mode 1, and Paused="1" pauses the image animation.
    EXPECT_EQ(image->GetDrawMode(), 1);
    EXPECT_TRUE(image->IsPaused());
    const Clip::Handle sheet = Find("_root.sheet");
    // The 32-high sheet has 2 rows, so one cel is 16 high and valign top moves the clip down by
    // half of it, 8.
    EXPECT_EQ(sheet->GetPosition(), Vector2(0, 8));  // cel height 16, centred without valign
    // An image with an empty or absent Path builds nothing, and its child "dropped" goes with it.
    EXPECT_FALSE(Find("_root.noimage"));
    EXPECT_FALSE(Find("_root.noimage2"));

    const auto rect = scene->FindClipContentAs<TRectRenderable>("_root.rect");
    ASSERT_TRUE(rect);
    // A rectangle with no size is 1 x 1.
    EXPECT_EQ(rect->GetWidth(), 1.0f);
    EXPECT_EQ(rect->GetHeight(), 1.0f);
    const auto rect2 = scene->FindClipContentAs<TRectRenderable>("_root.rect2");
    EXPECT_FALSE(rect2->IsVisible());
    EXPECT_EQ(rect2->GetColor().ToARGB(), 0xFF00FF00u);
    // Align "right" shifts the clip left by half of the width 100. visible="false" is kept on the
    // content, and the clip itself is still found.
    EXPECT_EQ(Find("_root.rect2")->GetPosition(), Vector2(-50, 0));
    const auto frame = scene->FindClipContentAs<TFrameRenderable>("_root.frame");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->GetBorderImage());

    // Without a particle manager a particle element builds nothing.
    EXPECT_FALSE(Find("_root.p"));
    // A particle element that builds nothing does not stop its siblings from being read.
    EXPECT_TRUE(Find("_root.afterParticle"));
}

TEST_F(SceneFileTest, ParticleElements)
{
    scene->SetParticleManager(std::make_shared<Particles::ParticleManager>());
    ASSERT_TRUE(LoadRoot("<particle name=\"p\" Path=\"PARTICLE_SPARK\" transx=\"10\" transy=\"20\" delay=\"0.5\" "
                         "Paused=\"true\" bInfinite=\"1\" color=\"0x80FF0000\" ScaleX=\"2\" optional=\"true\" "
                         "bMoveParticles=\"false\" group=\"10\"/>"
                         "<particle name=\"q\" Path=\"PARTICLE_SPARK\" platform=\"mac\"/>"
                         "<particle name=\"r\" Path=\"PARTICLE_SPARK\"/>"));
    const Clip::Handle p = Find("_root.p");
    ASSERT_TRUE(p);
    // transx and transy set the clip position, and ScaleX 2 scales only X on the clip while also
    // setting the system's uniform scale to 2.
    EXPECT_EQ(p->GetPosition(), Vector2(10, 20));
    EXPECT_EQ(p->GetScale(), Vector2(2, 1));
    // group="10" is read as a bit string from the right, so only bit 1 is set: mask 2.
    EXPECT_EQ(p->GetMask(), 2);
    const auto controller = scene->FindClipContentAs<TParticleControler>("_root.p");
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->GetMoveParticles());
    const auto& system = controller->GetSystem();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->GetStartDelay(), 0.5f);
    EXPECT_TRUE(system->IsPaused());
    EXPECT_TRUE(system->IsInfinite());
    EXPECT_TRUE(system->IsOptional());
    EXPECT_EQ(system->GetScale(), 2.0f);
    // platform="mac" does not match this host, so no clip is built.
    EXPECT_FALSE(Find("_root.q"));
    const auto plain = scene->FindClipContentAs<TParticleControler>("_root.r");
    ASSERT_TRUE(plain);
    // With no attributes, the controller moves its particles, the system is unpaused and the scale
    // is 1.
    EXPECT_TRUE(plain->GetMoveParticles());
    EXPECT_FALSE(plain->GetSystem()->IsPaused());
    EXPECT_EQ(plain->GetSystem()->GetScale(), 1.0f);
}

// Each element kind here must have no children. One child makes the whole load fail and logs the
// message checked below, even for the Image whose platform would drop it.
TEST_F(SceneFileTest, ContentElementsThatMustBeEmpty)
{
    const char* bodies[] = {
        "<text name=\"t\"><clip/></text>",
        "<FilledRect><clip/></FilledRect>",
        "<Frame><clip/></Frame>",
        "<Image Path=\"IMAGE_A\" platform=\"mac\"><clip/></Image>",
        "<SoundXAudio path=\"SOUND_CLICK\"><clip/></SoundXAudio>",
        "<import id=\"x\"><clip/></import>",
        "<particle Path=\"PARTICLE_SPARK\"><clip/></particle>",
    };
    scene->SetParticleManager(std::make_shared<Particles::ParticleManager>());
    for (const char* body : bodies) {
        // Restarting the log before each body makes the check see only that body's message.
        Engine::RestartLogFiles();
        EXPECT_FALSE(LoadRoot(body)) << body;
        EXPECT_NE(Log().find("Brak zamkniecia elementu"), std::string::npos) << body;
    }
}

// ---- Graphs ---------------------------------------------------------------------------

class GraphTest : public SceneFileTest {
protected:
    // Loads a graph and returns it.
    TGraph& Graph(const std::string& nodes)
    {
        // The graph is wrapped in a fresh root file on each call, and the last graph in the
        // scene's list is returned.
        EXPECT_TRUE(LoadRoot("<graph name=\"g\">" + nodes + "</graph>"));
        EXPECT_FALSE(scene->GetGraphs().empty());
        return scene->GetGraphs().back();
    }
    // Joins the node names with ">", so an empty list gives "".
    static std::string Walk(const TGraph::NodeList& nodes)
    {
        std::string out;
        for (const auto& n : nodes)
            out += (out.empty() ? "" : ">") + n->mName;
        return out;
    }
    // A mask of -1 sets every bit, so no node or step is excluded by group.
    std::string Path(TGraph& g, const char* from, const char* to, int mask = -1)
    {
        return Walk(g.FindPath(g.FindNode(from), g.FindNode(to), mask));
    }
};

TEST_F(GraphTest, NodesAndEdgeCosts)
{
    // The second node named "a", the node without a name and the neighbour without a name are all
    // dropped. The node list is therefore a>b>c, and a keeps its first id, "k".
    TGraph& g = Graph("<node name=\"a\" id=\"k\" transx=\"0\" transy=\"0\"><neighbour name=\"b\" weight=\"2\"/>"
                      "<neighbour name=\"nowhere\" weight=\"3\"/><neighbour weight=\"1\"/></node>"
                      "<node name=\"b\" id=\"k\" transx=\"3\" transy=\"4\" group=\"0\"/>"
                      "<node name=\"a\" id=\"dup\"/><node id=\"noname\"/>"
                      "<node name=\"c\" id=\"k\"><neighbour name=\"a\" weight=\"-5\" group=\"10\"/></node>");
    EXPECT_EQ(g.mName, "g");
    EXPECT_EQ(Walk(g.GetNodes()), "a>b>c");
    const auto a = g.FindNode("a");
    EXPECT_EQ(a->mId, "k");
    ASSERT_EQ(a->mNeighbours.size(), 2u);
    // b lies at (3, 4), 5 units from a at (0, 0). The weight is taken per unit of distance: 2 * 5
    // = 10.
    EXPECT_EQ(a->mNeighbours[0]->mWeight, 10.0f);  // 2 per unit over 5 units
    EXPECT_EQ(a->mNeighbours[1]->mWeight, 3.0f);   // no such node: as read
    // The negative weight becomes 0, and group "10" becomes mask 2.
    EXPECT_EQ(g.FindNode("c")->mNeighbours[0]->mWeight, 0.0f);  // negative reads as 0
    EXPECT_EQ(g.FindNode("c")->mNeighbours[0]->mGroup, 2);
    EXPECT_FALSE(g.FindNode("zzz"));
    // Ids, not names; a node of mask 0 is never found.
    EXPECT_EQ(Walk(g.FindNodes("k", -1)), "a>c");
    EXPECT_EQ(Walk(g.FindNodes("a", -1)), "");
}

TEST_F(GraphTest, SearchesTiesMasksAndWeights)
{
    // A square: a-b-d and a-c-d cost the same; b comes first in the file.
    TGraph& g = Graph(
        "<node name=\"a\" transx=\"0\" transy=\"0\"><neighbour name=\"b\" weight=\"1\"/>"
        "<neighbour name=\"c\" weight=\"1\"/><neighbour name=\"far\"/></node>"
        "<node name=\"b\" transx=\"10\" transy=\"0\"><neighbour name=\"d\" weight=\"1\"/></node>"
        "<node name=\"c\" transx=\"0\" transy=\"10\" group=\"01\"><neighbour name=\"d\" weight=\"1\"/></node>"
        "<node name=\"d\" transx=\"10\" transy=\"10\"><neighbour name=\"a\" weight=\"1\" group=\"10\"/></node>"
        "<node name=\"far\" transx=\"1000\" transy=\"1000\"><neighbour name=\"d\"/></node>"
        "<node name=\"island\" group=\"100\"/>");
    // Steps without weight cost nothing: the long way round wins.
    EXPECT_EQ(Path(g, "a", "d"), "a>far>d");
    // Mask 1 keeps every node but the island; d's only step back needs group 2.
    EXPECT_EQ(Path(g, "a", "d", 1), "a>far>d");
    // d's only step back to a has group "10", mask 2, which mask 1 excludes; with mask 2 the step
    // is allowed.
    EXPECT_EQ(Path(g, "d", "a", 1), "");  // the only step back is group 2
    EXPECT_EQ(Path(g, "d", "a", 2), "d>a");
    // A walk from a node to itself comes back empty.
    EXPECT_EQ(Path(g, "a", "a"), "");
    // Nothing links to island, so no mask reaches it; mask 4 matches its group "100" but still
    // finds no step in.
    EXPECT_EQ(Path(g, "a", "island"), "");
    EXPECT_EQ(Path(g, "a", "island", 4), "");

    TGraph& h = Graph("<node name=\"a\"><neighbour name=\"b\" weight=\"1\"/><neighbour name=\"c\" weight=\"1\"/></node>"
                      "<node name=\"b\" transx=\"10\"><neighbour name=\"d\" weight=\"1\"/></node>"
                      "<node name=\"c\" transy=\"10\"><neighbour name=\"d\" weight=\"1\"/></node>"
                      "<node name=\"d\" transx=\"10\" transy=\"10\"/>");
    // Both routes cost 10 + 10 = 20; the tie goes to b, whose link comes first in the file.
    EXPECT_EQ(Path(h, "a", "d"), "a>b>d");
    // The output is not cleared: a second walk is appended.
    TGraph::NodeList out;
    // d has no neighbours, so the second call appends nothing. The third call appends b>d after
    // a>b>d.
    h.FindPath(out, h.FindNode("a"), h.FindNode("d"), -1);
    h.FindPath(out, h.FindNode("d"), h.FindNode("a"), -1);  // no way back: nothing
    h.FindPath(out, h.FindNode("b"), h.FindNode("d"), -1);
    EXPECT_EQ(Walk(out), "a>b>d>b>d");
    // A null start gives an empty walk.
    EXPECT_TRUE(h.FindPath(nullptr, h.FindNode("d"), -1).empty());
}

TEST_F(GraphTest, NegativeWeightsCannotMakeTheWalkLoop)
{
    // With -1 the search would relink b after closing it and the walk back would cycle.
    TGraph& g = Graph("<node name=\"s\"><neighbour name=\"a\" weight=\"1\"/><neighbour name=\"b\" weight=\"1\"/></node>"
                      "<node name=\"a\" transx=\"10\"><neighbour name=\"b\" weight=\"-1\"/></node>"
                      "<node name=\"b\" transx=\"20\"><neighbour name=\"a\" weight=\"-1\"/>"
                      "<neighbour name=\"t\" weight=\"1\"/></node>"
                      "<node name=\"t\" transx=\"30\"/>");
    // Negative weights read as 0, so a>b costs nothing. s>a>b>t costs 10 + 0 + 10 = 20, which
    // beats s>b>t at 20 + 10 = 30.
    EXPECT_EQ(Path(g, "s", "t"), "s>a>b>t");
}

// ---- Timelines --------------------------------------------------------------------------

TEST_F(SceneFileTest, KeyFramesAndNamedFrames)
{
    ASSERT_TRUE(LoadRoot(
        "<Animation name=\"anim\" jumpto=\"Go\"><clip name=\"PIVOT_T\"><clip name=\"T\"/></clip><Timelines>"
        "<Timeline Id=\"T\">"
        "<KeyFrame/>"
        "<KeyFrame><Time/><Scale x=\"2\"/><State/><Show/><Opacity/><TextColor/></KeyFrame>"
        "<KeyFrame><Time value=\"30\"/><Interpolation value=\"2\"/><Position x=\"1\" y=\"2\"/><Rotation value=\"0.5\"/>"
        "<Pivot x=\"3\" y=\"4\"/><ImagePath value=\"IMAGE_A\"/><File value=\"SOUND_CLICK\"/><Volume value=\"0.5\"/>"
        "<State value=\"4\"/><TextColor value=\"0xFF102030\"/><Text value=\"KEY\"/><Opacity value=\"0.25\"/>"
        "<Opacity value=\"0.75\"/><Unknown value=\"1\"/></KeyFrame>"
        "<KeyFrame><State value=\"3\"/></KeyFrame>"
        "</Timeline><Timeline Id=\"T\"/>"
        "<NamedFrames>"
        "<NamedFrame Name=\"A\" Time=\"5\" Command=\"gotoandplay\" CommandParams=\"B\" delay=\"0x10\" "
        "random_delay=\"true\"/>"
        "<NamedFrame Name=\"B\" Time=\"\" Command=\"GotoAndPlay\" delay=\"0\"/>"
        "<NamedFrame/>"
        "<NamedFrame Name=\"Go\" Time=\"7\" Command=\"stop\"/>"
        "</NamedFrames></Timelines></Animation>"
        "<clip name=\"plain\"><Timelines><Timeline Id=\"X\"/></Timelines></clip>"));
    const auto animation = scene->FindClipContentAs<TTimeAnimation>("_root.anim");
    ASSERT_TRUE(animation);
    // The second timeline with the same Id "T" is kept as a separate timeline.
    ASSERT_EQ(animation->GetTimelines().size(), 2u);
    const std::vector<TKeyframeAttributes>& keys = animation->GetTimelines()[0].mKeys;
    ASSERT_EQ(keys.size(), 4u);
    // A key frame with no Time gets frame 0, while an empty Time element gives -1.
    EXPECT_EQ(keys[0].mFrame, 0);
    EXPECT_FALSE(keys[0].mPosition || keys[0].mShow || keys[0].mSoundState);
    EXPECT_EQ(keys[1].mFrame, -1);
    // A missing y reads as 0. An empty State sets the sound state to true, an empty Show sets it
    // shown, an empty Opacity gives 1, and an empty TextColor gives opaque white.
    EXPECT_EQ(*keys[1].mScale, Vector2(2, 0));
    EXPECT_EQ(*keys[1].mSoundState, true);
    EXPECT_EQ(*keys[1].mShow, true);
    EXPECT_EQ(*keys[1].mOpacity, 1.0f);
    EXPECT_EQ(keys[1].mTextColor->ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(keys[2].mFrame, 30);
    EXPECT_EQ(keys[2].mInterpolation, 2);
    EXPECT_EQ(*keys[2].mPosition, Vector2(1, 2));
    EXPECT_EQ(*keys[2].mRotation, 0.5f);
    EXPECT_EQ(*keys[2].mPivot, Vector2(3, 4));
    EXPECT_EQ(*keys[2].mImageId, "IMAGE_A");
    EXPECT_EQ(*keys[2].mSoundFile, "SOUND_CLICK");
    EXPECT_EQ(*keys[2].mVolume, 0.5f);
    // State 4 sets the sound state to false. Of the two Opacity elements the later one wins, and
    // the Unknown element is ignored.
    EXPECT_EQ(*keys[2].mSoundState, false);
    EXPECT_EQ(keys[2].mTextColor->ToARGB(), 0xFF102030u);
    EXPECT_EQ(*keys[2].mText, "KEY");
    EXPECT_EQ(*keys[2].mOpacity, 0.75f);
    // State 3 leaves the sound state unset, not false.
    EXPECT_FALSE(keys[3].mSoundState);

    // delay "0x10" is read as hexadecimal. "B" has an empty Time, so it reads -1, and its
    // "GotoAndPlay" is not a known command word.
    EXPECT_EQ(animation->GetNamedFrameTime("A", 0), 5);
    EXPECT_EQ(animation->GetNamedFrameTime("B", 0), -1);
    // A NamedFrame with no attributes is still kept, under the empty name.
    EXPECT_EQ(animation->GetNamedFrameCount(""), 1);
    // "jumpto" went to "Go" as soon as it was added.
    EXPECT_EQ(animation->GetFrame(), 7);
    // The timelines of a clip without an animation are read and dropped.
    EXPECT_TRUE(Find("_root.plain"));
}

TEST(NamedFrames, CommandWords)
{
    const struct {
        const char* word;
        int code;
    } cases[] = {{"play", 0}, {"stop", 1}, {"goto", 2}, {"gotoandplay", 3}, {"gotoandstop", 4},
                 {"GotoAndPlay", -1}, {"", -1}, {"jump", -1}};
    for (const auto& c : cases) {
        TNamedFrame frame;
        frame.SetCommand(c.word);
        EXPECT_EQ(frame.mCommand, c.code) << c.word;
    }
    TNamedFrame frame;
    frame.SetCommand("stop");
    // An unknown word leaves the previous command in place, so "stop" (1) survives.
    frame.SetCommand("other");
    EXPECT_EQ(frame.mCommand, 1);
}

TEST(ClipValues, ThreeRepresentations)
{
    const struct {
        TClipVar value;
        const char* text;
        int i;
        float f;
    } cases[] = {{TClipVar(true), "true", 1, 1.0f},          {TClipVar(false), "false", 0, 0.0f},
                 {TClipVar(-7), "-7", -7, -7.0f},            {TClipVar(2.75f), "2.750000", 2, 2.75f},
                 {TClipVar(-2.75f), "-2.750000", -2, -2.75f}, {TClipVar(std::string("x")), "x", 0, 0.0f},
                 {TClipVar(1e20f), "100000002004087734272.000000", INT32_MAX, 1e20f}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.GetText(), c.text);
        EXPECT_EQ(c.value.GetInt(), c.i) << c.text;
        EXPECT_EQ(c.value.GetFloat(), c.f);
        const auto copy = std::dynamic_pointer_cast<TClipVar>(c.value.CloneContent());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetText(), c.text);
    }
}

}  // namespace
