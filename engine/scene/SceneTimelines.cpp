// The "Timelines" element of an animation clip: timelines of key frames and lists of
// named frames, read into the clip's key-frame animation.

#include "engine/resources/XMLParser.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/TimeAnimation.h"

namespace Engine {

namespace {

bool IsEnd(const XMLElement& e, const char* name) { return e.mType == XMLElement::kEndTag && e.HasName(name); }
bool IsStart(const XMLElement& e, const char* name)
{
    return e.mType == XMLElement::kStartTag && e.HasName(name);
}

// A missing x or y reads as 0, so an element with only one coordinate still gives a full vector.
Vector2 ReadPair(const XMLElement& e)
{
    return Vector2(ReadAttributeFloat(e, "x", 0.0f), ReadAttributeFloat(e, "y", 0.0f));
}

// The result of ReadAttributeText is ignored, so an element without "value" gives an empty string.
std::string ReadValueText(const XMLElement& e)
{
    std::string text;
    ReadAttributeText(e, "value", &text);
    return text;
}

}  // namespace

// Consumes the reader's nodes up to the matching "Timelines" end tag, since e itself carries
// nothing read here. When the clip has no time animation, timelines are still parsed so the reader
// stays in step, but they are dropped.
void Scene::ReadTimelines(const XMLElement& e, const std::shared_ptr<Clip>& clip)
{
    (void)e;
    const std::shared_ptr<TTimeAnimation> animation =
        clip ? std::dynamic_pointer_cast<TTimeAnimation>(clip->GetContent()) : nullptr;
    XMLElement n;
    while (NextNode(n)) {
        if (IsEnd(n, "Timelines"))
            break;
        if (IsStart(n, "Timeline")) {
            TTimeline timeline;
            ReadTimeline(n, timeline);
            if (animation)
                animation->AddTimeline(timeline);
        } else if (IsStart(n, "NamedFrames")) {
            ReadNamedFrames(n, clip);
        }
    }
}

void Scene::ReadTimeline(const XMLElement& e, TTimeline& out)
{
    // The Id later names both the pivot clip (prefixed) and the target clip that the animation
    // looks up, so a timeline without one stops reading with an error.
    if (!ReadAttributeText(e, "Id", &out.mId))
        ThrowError("Brak atrybutu 'Id' w sekcji 'Timeline'");
    XMLElement n;
    while (NextNode(n)) {
        if (IsEnd(n, "Timeline"))
            break;
        if (IsStart(n, "KeyFrame")) {
            TKeyframeAttributes key;
            ReadKeyFrame(n, key);
            // Keys are appended in file order and not sorted, and the animation's frame search
            // walks them as if their frames rise.
            out.mKeys.push_back(std::move(key));
        }
    }
}

// Each child element fills one field of the key, and a repeated element overwrites the earlier
// one. A missing attribute takes the default shown, e.g. a Time without value gives frame -1.
void Scene::ReadKeyFrame(const XMLElement& e, TKeyframeAttributes& out)
{
    (void)e;
    XMLElement n;
    while (NextNode(n)) {
        if (IsEnd(n, "KeyFrame"))
            break;
        // End tags of the children and any other node kind are passed over.
        if (n.mType != XMLElement::kStartTag)
            continue;
        if (n.HasName("Time")) {
            out.mFrame = ReadAttributeInt(n, "value", -1);
        } else if (n.HasName("Interpolation")) {
            out.mInterpolation = ReadAttributeInt(n, "value", 0);
        } else if (n.HasName("Position")) {
            out.mPosition = ReadPair(n);
        } else if (n.HasName("Scale")) {
            out.mScale = ReadPair(n);
        } else if (n.HasName("Rotation")) {
            out.mRotation = ReadAttributeFloat(n, "value", 0.0f);
        } else if (n.HasName("Show")) {
            out.mShow = ReadAttributeBool(n, "value", true);
        } else if (n.HasName("Opacity")) {
            out.mOpacity = ReadAttributeFloat(n, "value", 1.0f);
        } else if (n.HasName("Pivot")) {
            out.mPivot = ReadPair(n);
        } else if (n.HasName("ImagePath")) {
            out.mImageId = ReadValueText(n);
        } else if (n.HasName("File")) {
            out.mSoundFile = ReadValueText(n);
        } else if (n.HasName("Volume")) {
            out.mVolume = ReadAttributeFloat(n, "value", 0.0f);
        } else if (n.HasName("State")) {
            // 2 plays and 4 stops. Any other value clears the state, so the key neither starts nor
            // stops the sound. A missing value reads as 2, which plays.
            const int state = ReadAttributeInt(n, "value", 2);
            if (state == 2)
                out.mSoundState = true;
            else if (state == 4)
                out.mSoundState = false;
            else
                out.mSoundState.reset();
        } else if (n.HasName("TextColor")) {
            // The colour comes packed in one int. A missing value gives -1, which casts to all
            // bits set.
            out.mTextColor = Color(static_cast<uint32_t>(ReadAttributeInt(n, "value", -1)));
        } else if (n.HasName("Text")) {
            out.mText = ReadValueText(n);
        }
    }
}

// Each NamedFrame start tag becomes one entry built from its attributes alone. Any other node up
// to the "NamedFrames" end tag is skipped.
void Scene::ReadNamedFrames(const XMLElement& e, const std::shared_ptr<Clip>& clip)
{
    (void)e;
    const std::shared_ptr<TTimeAnimation> animation =
        clip ? std::dynamic_pointer_cast<TTimeAnimation>(clip->GetContent()) : nullptr;
    XMLElement n;
    while (NextNode(n)) {
        if (IsEnd(n, "NamedFrames"))
            break;
        if (!IsStart(n, "NamedFrame"))
            continue;
        TNamedFrame frame;
        ReadAttributeText(n, "Name", &frame.mName);
        frame.mFrame = ReadAttributeInt(n, "Time", -1);
        std::string command;
        if (ReadAttributeText(n, "Command", &command))
            frame.SetCommand(command);
        ReadAttributeText(n, "CommandParams", &frame.mParameter);
        frame.mDelay = ReadAttributeInt(n, "delay", 0);
        // A delay of zero or less counts as no delay. Such an entry never counts down and may be
        // kept in the animation's quick-frame list.
        frame.mHasDelay = frame.mDelay > 0;
        frame.mRandomDelay = ReadAttributeBool(n, "random_delay", false);
        // Entries are added in file order. Adding one whose name matches a pending jump target
        // runs that jump at once.
        if (animation)
            animation->AddNamedFrame(frame);
    }
}

}  // namespace Engine
