#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
/** The tests run inside a real application of the framework, as a host does:
    it installs its X error handling before any window opens, and the tests
    drive its message loop while they wait for the plug-in's window. */
class EndToEndApplication final : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override    { return "KiroEditorE2ETests"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override          { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void shutdown() override {}
    void systemRequestedQuit() override { quit(); }
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    void initialise (const juce::String&) override
    {
        juce::MessageManager::callAsync ([this]
        {
            setApplicationReturnValue (RUN_ALL_TESTS());
            quit();
        });
    }
};

juce::JUCEApplicationBase* createApplication()
{
    return new EndToEndApplication();
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
