/*
 * Checks the plug-in's identity at two levels. PluginFactoryTest loads the module by hand: it
 * opens the library, calls ModuleEntry, then fetches the factory, and it undoes these steps in
 * reverse in TearDown. Its tests compare factory info and class info from the plain, the second
 * and the Unicode factory interfaces. PluginScan and the bus test then check what JUCE's host
 * reports for the same bundle: one stereo effect with no MIDI, tail or latency.
 */
#include "PluginHost.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <cstring>

namespace kiro::integration
{
namespace
{
    using namespace Steinberg;

    // char16 units are reinterpreted as UTF-16 code units and converted to a juce::String.
    juce::String fromUtf16 (const char16* text)
    {
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
    }

    juce::String toHex (const TUID id)
    {
        // The 16 bytes become uppercase hex with no separators, so a mismatch prints readable ids.
        return juce::String::toHexString (id, static_cast<int> (sizeof (TUID)), 0).toUpperCase();
    }

    /** The module opened, entered and asked for its factory in the order a
        Linux VST3 host uses, so nothing of JUCE's host stands in between. */
    class PluginFactoryTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (library.open (pluginModule().getFullPathName())) << pluginModule().getFullPathName();

            using ModuleEntryFunction = bool (*) (void*);
            // ModuleEntry receives the native library handle, as a Linux host passes it.
            const auto moduleEntry = reinterpret_cast<ModuleEntryFunction> (library.getFunction ("ModuleEntry"));
            ASSERT_NE (moduleEntry, nullptr) << "ModuleEntry is not exported";
            ASSERT_TRUE (moduleEntry (library.getNativeHandle()));
            // entered is set only after ModuleEntry succeeded, so TearDown calls ModuleExit only
            // for a module that was entered.
            entered = true;

            const auto getFactory = reinterpret_cast<GetFactoryProc> (library.getFunction ("GetPluginFactory"));
            ASSERT_NE (getFactory, nullptr) << "GetPluginFactory is not exported";
            factory = getFactory();
            ASSERT_NE (factory, nullptr);
        }

        void TearDown() override
        {
            // The factory reference is given back while the module is still entered, before
            // ModuleExit and close.
            if (factory != nullptr)
                factory->release();

            using ModuleExitFunction = bool (*)();
            const auto moduleExit = reinterpret_cast<ModuleExitFunction> (library.getFunction ("ModuleExit"));
            if (entered && moduleExit != nullptr)
            {
                EXPECT_TRUE (moduleExit());
            }

            library.close();
        }

        template <typename Interface>
        Interface* query (const TUID iid) const
        {
            void* result = nullptr;
            // A successful queryInterface hands out a counted reference, which the caller must
            // release, as the tests below do.
            return factory->queryInterface (iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
        }

        juce::DynamicLibrary library;
        IPluginFactory* factory = nullptr;
        bool entered = false;
    };

    struct ExpectedClass
    {
        const char* role;
        TUID cid;
        const char* category;
    };

    // Index 0 must be the processor and index 1 the controller.
    const ExpectedClass expectedClasses[] {
        { "audio processor", INLINE_UID (0xABCDEF01, 0x9182FAEB, 0x5456524E, 0x4B525139), "Audio Module Class" },
        { "edit controller", INLINE_UID (0xABCDEF01, 0x1234ABCD, 0x5456524E, 0x4B525139), "Component Controller Class" },
    };
} // namespace

TEST_F (PluginFactoryTest, FactoryNamesTheMakerAndOffersUnicodeClassInformation)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);

    EXPECT_STREQ (info.vendor, "Tovrin");
    EXPECT_TRUE (juce::String (info.url).startsWith ("https://")) << info.url;
    EXPECT_TRUE (juce::String (info.email).containsChar ('@')) << info.email;
    // flags must be exactly kUnicode, with no other flag set.
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_F (PluginFactoryTest, ListsTheProcessorThenTheControllerWithTheirIdentity)
{
    auto* factory2 = query<IPluginFactory2> (IPluginFactory2_iid);
    ASSERT_NE (factory2, nullptr);

    ASSERT_EQ (factory->countClasses(), 2);

    for (int32 index = 0; index < 2; ++index)
    {
        const auto& expected = expectedClasses[index];
        SCOPED_TRACE (expected.role);

        PClassInfo plain {};
        ASSERT_EQ (factory->getClassInfo (index, &plain), kResultOk);
        PClassInfo2 info {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), kResultOk);

        EXPECT_EQ (toHex (info.cid), toHex (expected.cid));
        // The plain and the second-generation class info must describe the same class bytes.
        EXPECT_EQ (std::memcmp (plain.cid, info.cid, sizeof (TUID)), 0);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (plain.category, expected.category);
        EXPECT_STREQ (info.name, "KIRO");
        EXPECT_STREQ (plain.name, "KIRO");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_STREQ (info.subCategories, "Fx|Dynamics");
        EXPECT_STREQ (info.vendor, "Tovrin");
        EXPECT_STREQ (info.version, KIRO_VERSION);
        EXPECT_STREQ (info.sdkVersion, kVstVersionString);
    }

    factory2->release();
}

TEST_F (PluginFactoryTest, WideCharacterClassInformationMatchesTheNarrowOne)
{
    auto* factory3 = query<IPluginFactory3> (IPluginFactory3_iid);
    ASSERT_NE (factory3, nullptr);

    for (int32 index = 0; index < 2; ++index)
    {
        const auto& expected = expectedClasses[index];
        SCOPED_TRACE (expected.role);

        PClassInfoW info {};
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &info), kResultOk);

        EXPECT_EQ (toHex (info.cid), toHex (expected.cid));
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_EQ (fromUtf16 (info.name), "KIRO");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (info.subCategories, "Fx|Dynamics");
        EXPECT_EQ (fromUtf16 (info.vendor), "Tovrin");
        EXPECT_EQ (fromUtf16 (info.version), KIRO_VERSION);
        EXPECT_EQ (fromUtf16 (info.sdkVersion), kVstVersionString);
    }

    factory3->release();
}

//==============================================================================
TEST (PluginScan, HostSeesOneStereoDynamicsEffect)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, pluginBundle().getFullPathName());

    // The bundle must contain exactly one plug-in type.
    ASSERT_EQ (types.size(), 1);
    const auto& description = *types.getFirst();
    EXPECT_EQ (description.name, "KIRO");
    EXPECT_EQ (description.manufacturerName, "Tovrin");
    EXPECT_EQ (description.version, KIRO_VERSION);
    EXPECT_EQ (description.category, "Fx|Dynamics");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostedPluginTest, MainBusesAreStereoInputAndOutputWithoutMidiOrTail)
{
    auto& instance = plugin.get();

    ASSERT_EQ (instance.getBusCount (true), 1);
    ASSERT_EQ (instance.getBusCount (false), 1);
    EXPECT_EQ (instance.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (instance.getBus (false, 0)->isEnabled());

    EXPECT_FALSE (instance.acceptsMidi());
    EXPECT_FALSE (instance.producesMidi());
    EXPECT_EQ (instance.getTailLengthSeconds(), 0.0);
    // The host must see no latency and no tail, so it needs no delay compensation and no extra
    // processing after input stops.
    EXPECT_EQ (instance.getLatencySamples(), 0);
}
} // namespace kiro::integration
