// Particle files: the two readers and what a system does with a file (its folder,
// texture and sounds).

#include "engine/scene/particles/ParticleFiles.h"

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/impl/basic_xml_grammar.hpp>
#include <boost/archive/xml_archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/exception/exception.hpp>
#include <boost/serialization/array_wrapper.hpp>

#include <cstddef>
#include <cstring>
#include <exception>
#include <istream>
#include <streambuf>

#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace Particles::Files {

// What is left of a buffer that holds the whole file.
inline std::size_t BytesLeftIn(std::streambuf& buffer)
{
    const std::streamsize left = buffer.in_avail();
    return left > 0 ? static_cast<std::size_t>(left) : 0;
}

inline void ThrowDamaged()
{
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

// boost's binary archive, but a stored string length must fit in what is left of the
// file (boost sizes the string first), and a stored bool must be 0 or 1 (boost copies
// the byte into the bool).
class ParticleBinaryIArchive
    : public boost::archive::binary_iarchive_impl<ParticleBinaryIArchive, char, std::char_traits<char>>,
      public IArchiveBytesLeft {
    using Base = boost::archive::binary_iarchive_impl<ParticleBinaryIArchive, char, std::char_traits<char>>;

public:
    explicit ParticleBinaryIArchive(std::streambuf& buffer) : Base(buffer, 0), mBuffer(buffer) { init(0); }

    std::size_t BytesLeft() const override { return BytesLeftIn(mBuffer); }

    using Base::load;
    void load(std::string& text)
    {
        std::size_t length = 0;
        this->load_binary(&length, sizeof length);
        if (length > BytesLeft())
            ThrowDamaged();
        text.resize(length);
        if (length > 0)
            this->load_binary(text.data(), length);
    }
    void load(bool& value)
    {
        unsigned char byte = 0;
        this->load_binary(&byte, 1);
        if (byte > 1)
            ThrowDamaged();
        value = byte != 0;
    }

private:
    friend class boost::archive::detail::interface_iarchive<ParticleBinaryIArchive>;
    friend class boost::archive::basic_binary_iarchive<ParticleBinaryIArchive>;
    friend class boost::archive::load_access;

    std::streambuf& mBuffer;
};

// boost's XML archive, knowing what is left of the file for the point lists' counts
// (strings are read from the text itself and can't be longer than it). It checks
// the closing tags itself: boost's check reads the expected name as far as the name
// found in the file goes, past its end when the file's is longer.
class ParticleXmlIArchive : public boost::archive::xml_iarchive_impl<ParticleXmlIArchive>,
                            public IArchiveBytesLeft {
    using Base = boost::archive::xml_iarchive_impl<ParticleXmlIArchive>;

public:
    ParticleXmlIArchive(std::istream& in, std::streambuf& buffer) : Base(in, 0), mBuffer(buffer) { init(); }

    std::size_t BytesLeft() const override { return BytesLeftIn(mBuffer); }

    template <class T>
    void load_override(T& t)
    {
        Base::load_override(t);
    }
    template <class T>
    void load_override(const boost::serialization::nvp<T>& t)
    {
        this->load_start(t.name());
        if (t.name())
            ++mDepth;
        boost::archive::load(*this->This(), t.value());
        LoadEnd(t.name());
    }

private:
    friend class boost::archive::detail::interface_iarchive<ParticleXmlIArchive>;
    friend class boost::archive::basic_xml_iarchive<ParticleXmlIArchive>;
    friend class boost::archive::load_access;

    void LoadEnd(const char* name)
    {
        if (!name)
            return;
        if (!this->gimpl->parse_end_tag(this->get_is()))
            ThrowDamaged();
        // The outermost item's closing tag is not checked.
        if (--mDepth == 0)
            return;
        if (this->gimpl->rv.object_name != name)
            boost::serialization::throw_exception(boost::archive::xml_archive_exception(
                boost::archive::xml_archive_exception::xml_archive_tag_mismatch, name));
    }

    std::streambuf& mBuffer;
    unsigned mDepth = 0;
};

}  // namespace Particles::Files

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Particles::Files::ParticleBinaryIArchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(Particles::Files::ParticleXmlIArchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(Particles::Files::ParticleBinaryIArchive)

// The archives' templates, instantiated for the derived archives.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/impl/xml_iarchive_impl.ipp>

namespace boost::archive {
template class basic_binary_iprimitive<Particles::Files::ParticleBinaryIArchive, char, std::char_traits<char>>;
template class basic_binary_iarchive<Particles::Files::ParticleBinaryIArchive>;
template class binary_iarchive_impl<Particles::Files::ParticleBinaryIArchive, char, std::char_traits<char>>;
template class detail::archive_serializer_map<Particles::Files::ParticleBinaryIArchive>;
template class basic_xml_iarchive<Particles::Files::ParticleXmlIArchive>;
template class xml_iarchive_impl<Particles::Files::ParticleXmlIArchive>;
template class detail::archive_serializer_map<Particles::Files::ParticleXmlIArchive>;
}  // namespace boost::archive

namespace Particles {

bool ReadParticleInfoXml(TParticleSystemInfo& info, const std::string& path)
{
    Engine::ipakstream buffer;
    if (!buffer.open(Engine::Utf8ToWide(path)))
        return false;
    std::istream in(&buffer);
    try {
        Files::ParticleXmlIArchive archive(in, buffer);
        archive >> boost::serialization::make_nvp(kParticleInfoItem, info);
        // The archive reads its closing tag when it goes; in a file cut short after
        // the description that would throw from its destructor. A failed stream makes
        // it skip that.
        in.setstate(std::ios::failbit);
    } catch (const boost::archive::archive_exception&) {
        return false;
    } catch (const std::exception&) {
        return false;
    } catch (const boost::exception&) {
        return false;
    }
    return true;
}

bool ReadParticleInfoBinary(TParticleSystemInfo& info, const std::string& path)
{
    Engine::ipakstream buffer;
    if (!buffer.open(Engine::Utf8ToWide(path)))
        return false;
    // The header's length, signature and first byte of the library version: boost
    // reads that byte without looking for the end of the file.
    if (Files::BytesLeftIn(buffer) < sizeof(std::size_t) + std::strlen(boost::archive::BOOST_ARCHIVE_SIGNATURE()) + 1)
        return false;
    try {
        Files::ParticleBinaryIArchive archive(buffer);
        archive >> boost::serialization::make_nvp(kParticleInfoItem, info);
    } catch (const boost::archive::archive_exception&) {
        return false;
    } catch (const boost::exception&) {
        return false;
    } catch (const std::exception&) {
        // A damaged length (bad_alloc, length_error) is a failed read too.
        return false;
    }
    return true;
}

// ---- The system's file operations --------------------------------------------------------

namespace {

// The marker of the art folder that sound paths were written with; what follows it
// is the path inside the archives.
const char kArtDataFolder[] = "\\data\\Game\\";
const std::size_t kMaxConvertedPath = 1000;

// The sound id of a path from a particle file; -1 for none.
int ResolveSoundPath(std::string path)
{
    if (path.empty())
        return -1;
    const std::size_t marker = path.find(kArtDataFolder);
    if (marker != std::string::npos)
        path = path.substr(marker + sizeof kArtDataFolder - 1, kMaxConvertedPath);
    std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager();
    return resources ? resources->GetSoundId(path) : -1;
}

}  // namespace

bool ParticleSystem::LoadFromFile(const char* path, bool loadTexture)
{
    const std::string file = path ? path : "";
    mFolder = Engine::GetFileDir(file) + "\\";
    TParticleSystemInfo info = mInfo;
    if (!ReadParticleInfoXml(info, file) && !ReadParticleInfoBinary(info, file)) {
        // The description holds what the attempts stored.
        mInfo = info;
        return false;
    }
    SetInfo(info);
    if (loadTexture)
        LoadTexture();
    ResolveSounds();
    return true;
}

std::string ParticleSystem::GetTexturePath() const
{
    return Engine::CollapseDotSegments(mFolder + mInfo.mTextureName);
}

bool ParticleSystem::LoadTexture()
{
    std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager();
    Engine::Image* image = resources ? resources->GetImagePtr(GetTexturePath()) : nullptr;
    if (!image)
        return FindTextureRelative(mInfo.mTextureName);
    mTexture = image;
    return true;
}

bool ParticleSystem::FindTextureRelative(std::string textureName)
{
    std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager();
    if (!resources)
        return false;
    const std::wstring folder = Engine::GetFullPath(Engine::Utf8ToWide(mFolder));
    const std::wstring name = Engine::GetFullPath(Engine::Utf8ToWide(textureName));
    const std::wstring relative = Engine::MakeRelativePath(folder, name);
    Engine::Image* image = resources->GetImagePtr(Engine::WideToUtf8(folder + relative));
    if (!image)
        return false;
    mTexture = image;
    mInfo.mTextureName = Engine::WideToUtf8(relative);
    return true;
}

void ParticleSystem::ResolveSounds()
{
    mStartSound.reset();
    mEndSound.reset();
    mStartSoundId = ResolveSoundPath(mInfo.m_soundStartPath);
    mEndSoundId = ResolveSoundPath(mInfo.m_soundEndPath);
}

}  // namespace Particles
