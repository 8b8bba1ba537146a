/*
 * Implements the end-to-end helpers: a message-loop pump with a polling wait, design-point lookup
 * in the editor's layout table, mouse and keyboard input sent by running xdotool, and window
 * geometry and pixels read through Xlib. PluginWindow hosts the plug-in's editor in a top-level
 * window that can refuse resizes, and ConfigFolder gives each test its own XDG_CONFIG_HOME. A test
 * names a layout entry, designPointOf turns it into design pixels, and PluginWindow::toScreen
 * scales that by the view's width and offsets it by the plug-in's X window position. The input
 * functions then send events and pump lets the host dispatch them. Every Xlib call shares one
 * display connection, opened on first use.
 */
#include "E2EHost.h"

#include "editor/EditorLayout.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace juce
{
// JUCE's own step of its Linux message queue; X events arrive through it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kiro::e2e
{
void pump (int milliseconds)
{
    // The do-while dispatches at least once, even for 0 ms. When nothing was dispatched it sleeps
    // 1 ms rather than spinning.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is checked once more after the deadline, so a state reached during the last
    // pump still counts. With timeoutMs 3000 and 10 ms pumps, that is roughly 300 checks.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        pump (10);
    }

    return true;
}

// Example: an editor entry at {100, 50}, 40 x 20, gives its centre {120, 60}, or {106, 66} with
// offsetInside {6, 16}. An offset of {0, 0} always means the centre, so the exact top-left corner
// cannot be asked for.
juce::Point<int> designPointOf (const char* layoutName, juce::Point<int> offsetInside)
{
    using layout::Parent;

    // A linear search where the first entry with the name wins.
    const auto find = [] (std::string_view name) -> const layout::Entry*
    {
        for (const auto& entry : layout::entries)
            if (entry.name == name)
                return &entry;
        return nullptr;
    };

    const auto* entry = find (layoutName);
    jassert (entry != nullptr);
    // Without a match, builds that skip the assertion get {0, 0}.
    if (entry == nullptr)
        return {};

    auto origin = juce::Point<int> { entry->bounds.x, entry->bounds.y };

    if (entry->parent != Parent::editor)
    {
        // Any parent other than the editor, info panel or menu panel is taken as the debug panel.
        // If that parent has no entry, the child's own position is used unchanged.
        const auto* parent = find (entry->parent == Parent::infoPanel    ? "infoPanel"
                                   : entry->parent == Parent::menuPanel ? "menuPanel"
                                                                        : "debugPanel");
        if (parent != nullptr)
            origin += { parent->bounds.x, parent->bounds.y };
    }

    if (offsetInside == juce::Point<int>())
        return origin + juce::Point<int> { entry->bounds.width / 2, entry->bounds.height / 2 };

    return origin + offsetInside;
}

//==============================================================================
namespace
{
    // The exit status is not checked. The wait ends after 10 s even if the tool still runs.
    void runTool (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        const auto started = process.start (arguments, 0);
        jassert (started);
        if (started)
            process.waitForProcessToFinish (10000);
    }

    juce::String pointArgs (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }

    void xdotool (const juce::String& commandLine)
    {
        // Double quotes keep a quoted part together as one argument.
        auto arguments = juce::StringArray::fromTokens (commandLine, " ", "\"");
        arguments.insert (0, "xdotool");
        runTool (arguments);
    }

    Display* display()
    {
        // A function-local static, so the connection is opened once and never closed.
        static Display* const connection = XOpenDisplay (nullptr);
        return connection;
    }
} // namespace

namespace input
{
    // Every step leaves the host a moment to take the events in before the next one.
    void moveTo (juce::Point<int> p)
    {
        xdotool ("mousemove " + pointArgs (p));
        pump (30);
    }

    void click (juce::Point<int> p)
    {
        moveTo (p);
        xdotool ("click 1");
        pump (60);
    }

    void rightClick (juce::Point<int> p)
    {
        moveTo (p);
        xdotool ("click 3");
        pump (60);
    }

    void doubleClick (juce::Point<int> p)
    {
        moveTo (p);
        xdotool ("click --repeat 2 --delay 60 1");
        pump (60);
    }

    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        moveTo (from);
        xdotool ("mousedown 1");
        pump (40);

        // Eight steps, so the host sees a drag, not a jump. From {0, 0} to {0, -60}, step 1 lands
        // at {0, -7} by integer division and step 8 lands exactly on {0, -60}.
        constexpr int steps = 8;
        for (int i = 1; i <= steps; ++i)
            moveTo (from + (to - from) * i / steps);

        xdotool ("mouseup 1");
        pump (60);
    }

    void key (const juce::String& keys)
    {
        xdotool ("key --delay 40 " + keys);
        pump (60);
    }

    void type (const juce::String& text)
    {
        // The text goes in as a single argument, not split into tokens, so spaces, commas and
        // quotes reach xdotool intact.
        runTool ({ "xdotool", "type", "--delay", "40", text });
        pump (60);
    }

    void focus (unsigned long window)
    {
        // XSync waits until the server has handled the focus change before the host's events are
        // pumped.
        XSetInputFocus (display(), (Window) window, RevertToParent, CurrentTime);
        XSync (display(), False);
        pump (60);
    }

    void focusFollowsMouse()
    {
        XSetInputFocus (display(), PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync (display(), False);
        pump (60);
    }
} // namespace input

namespace screen
{
    juce::Rectangle<int> windowBounds (unsigned long window)
    {
        XWindowAttributes attributes {};
        // Window 0 or a failed query gives an empty rectangle, which size checks see as 0 x 0.
        if (window == 0 || XGetWindowAttributes (display(), (Window) window, &attributes) == 0)
            return {};

        int x = 0, y = 0;
        Window child = 0;
        // Translating to the root window gives the position on screen rather than relative to the
        // parent.
        XTranslateCoordinates (display(), (Window) window, attributes.root, 0, 0, &x, &y, &child);
        return { x, y, attributes.width, attributes.height };
    }

    unsigned long deepestChild (unsigned long window)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        // If the tree can't be queried, the window itself counts as the deepest.
        if (XQueryTree (display(), (Window) window, &root, &parent, &children, &count) == 0)
            return window;

        // The framework keeps a 1 x 1 helper window beside the embedded one: follow the largest.
        unsigned long found = window;
        // Starting at -1 lets the first viewable child win even with a zero area.
        long largestArea = -1;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            // Unmapped children are skipped, and each remaining one is followed down to its own
            // deepest child.
            if (XGetWindowAttributes (display(), children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;

            const auto candidate = deepestChild (children[i]);
            const auto bounds = windowBounds (candidate);
            const auto area = (long) bounds.getWidth() * bounds.getHeight();

            // The comparison is strict, so of two equal areas the earlier child stays.
            if (area > largestArea)
            {
                largestArea = area;
                found = candidate;
            }
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    juce::Image capture (juce::Rectangle<int> area)
    {
        auto* d = display();
        XSync (d, False);
        // Reads the root window, so the capture holds whatever is on screen in that area,
        // including anything lying over the plug-in.
        auto* image = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                 (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
        if (image == nullptr)
            return {};

        juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto value = XGetPixel (image, x, y);
                // Assumes 8 bits per channel in 0xRRGGBB order: 0x336699 becomes red 0x33, green
                // 0x66, blue 0x99.
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((value & image->red_mask) >> 16),
                                                           (juce::uint8) ((value & image->green_mask) >> 8),
                                                           (juce::uint8) (value & image->blue_mask)));
            }

        XDestroyImage (image);
        return result;
    }

    juce::File save (const juce::Image& image, const juce::String& name)
    {
        const auto file = juce::File (KIRO_E2E_SNAPSHOT_DIR).getChildFile (name + ".png");
        file.getParentDirectory().createDirectory();
        // Deleting first keeps an older snapshot from standing in when nothing gets written.
        // Callers check existsAsFile.
        file.deleteFile();

        // A capture of a window that is gone is empty, and the PNG writer aborts on it.
        if (! image.isValid())
            return file;

        juce::FileOutputStream stream (file);
        if (stream.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, stream);
        return file;
    }
} // namespace screen

//==============================================================================
PluginWindow::PluginWindow (integration::HostedPlugin& plugin, juce::Point<int> topLeftOnScreen, bool refuseResizes)
    : refusing (refuseResizes)
{
    setOpaque (true);
    setTopLeftPosition (topLeftOnScreen);
    // A placeholder size; childBoundsChanged sets the real size once the view is in.
    setSize (400, 300);
    addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    setVisible (true);

    view.reset (plugin.get().createEditorIfNeeded());
    jassert (view != nullptr);

    // Attaching to a parent happens when the view becomes visible in a window.
    if (view != nullptr)
        addAndMakeVisible (*view);

    // The framework's view sizes its embedded window to whatever the plug-in
    // asks before it tells the plug-in the size it got: a refusing host keeps
    // that window at the size it allows as well.
    if (refusing && view != nullptr)
        for (auto* embedded : view->getChildren())
            embedded->addComponentListener (this);

    // A manual call that adopts the view's first size and records it as the allowed bounds.
    childBoundsChanged (view.get());
}

PluginWindow::~PluginWindow()
{
    // Listeners are removed while the embedded children still exist.
    if (refusing && view != nullptr)
        for (auto* embedded : view->getChildren())
            embedded->removeComponentListener (this);

    if (view != nullptr)
        removeChildComponent (view.get());

    // The framework's embedding component posts itself a message, holding a
    // plain pointer, for each configure event of the plug-in's X window. One
    // that is still queued when the view goes runs on a deleted object (a
    // crash after a size change now and then): let them all run first.
    pump (50);
    // Drains the queue until it is empty, for at most 500 ms, before the view is destroyed.
    for (const auto end = juce::Time::getMillisecondCounter() + 500;
         juce::Time::getMillisecondCounter() < end && juce::dispatchNextMessageOnSystemQueue (true);)
    {
    }

    view.reset();
    removeFromDesktop();
}

void PluginWindow::childBoundsChanged (juce::Component* child)
{
    // While restoring, the setBounds below comes back here and must not be judged a new request.
    if (child == nullptr || child != view.get() || restoring)
        return;

    // The allowed bounds stay empty until a first size is accepted, so the first size always
    // passes, even when refusing.
    if (refusing && ! allowedBounds.isEmpty() && child->getBounds() != allowedBounds)
    {
        // Back inside the resize request, so the plug-in is told the old size.
        refusedSizes.push_back (child->getBounds());
        const juce::ScopedValueSetter<bool> guard (restoring, true);
        // The guard restores restoring to false on return.
        child->setBounds (allowedBounds);

        return;
    }

    // Sizes of 10 or less in either direction are followed but never become the allowed bounds. A
    // 1 x 1 request resizes the window but leaves the remembered size as it was.
    if (child->getWidth() > 10 && child->getHeight() > 10)
        allowedBounds = child->getBounds();

    setSize (child->getWidth(), child->getHeight());
}

void PluginWindow::componentMovedOrResized (juce::Component& embedded, bool, bool wasResized)
{
    // Embedded children sit inside the view, so they are compared with the allowed size at origin
    // {0, 0}.
    if (wasResized && ! allowedBounds.isEmpty() && embedded.getBounds() != allowedBounds.withZeroOrigin())
        embedded.setBounds (allowedBounds.withZeroOrigin());
}

unsigned long PluginWindow::pluginWindow() const
{
    auto* peer = getPeer();
    // Returns 0 before the window has a native peer.
    return peer != nullptr ? screen::deepestChild ((unsigned long) peer->getNativeHandle()) : 0;
}

juce::Rectangle<int> PluginWindow::pluginWindowBounds() const
{
    return screen::windowBounds (pluginWindow());
}

float PluginWindow::scale() const noexcept
{
    // If layout::editorWidth is 832, a view 1248 wide gives a scale of 1.5.
    return view != nullptr ? (float) view->getWidth() / (float) layout::editorWidth : 1.0f;
}

juce::Point<int> PluginWindow::toScreen (juce::Point<int> designPoint) const
{
    const auto origin = pluginWindowBounds().getPosition();
    // At scale 1.5 with the plug-in window at {40, 60}, design point {100, 40} lands on screen at
    // {190, 120}.
    return origin + (designPoint.toFloat() * scale()).roundToInt();
}

void PluginWindow::focusKeyboard() const
{
    input::focus (pluginWindow());
}

juce::Image PluginWindow::capture() const
{
    return screen::capture (pluginWindowBounds());
}

//==============================================================================
ConfigFolder::ConfigFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kiro-e2e-" + juce::Uuid().toString())),
      previous (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
{
    // A fresh UUID gives each instance a folder that no earlier run has touched.
    folder.createDirectory();
    setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
}

ConfigFolder::~ConfigFolder()
{
    setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
    // Removes everything the plug-in wrote during the test.
    folder.deleteRecursively();
}

int storedPercent (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile())
        return -1;

    const auto xml = juce::parseXML (settingsFile);
    if (xml == nullptr)
        return -1;

    // The first VALUE named "percent" wins, and a missing val attribute gives -1.
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "percent")
            return value->getIntAttribute ("val", -1);

    return -1;
}

void writeStoredPercent (const juce::File& settingsFile, int percent)
{
    settingsFile.getParentDirectory().createDirectory();
    // Replaces the whole file, dropping any other values, in the same layout storedPercent reads.
    settingsFile.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"percent\" val=\""
                                  + juce::String (percent) + "\"/>\n</PROPERTIES>\n");
}
} // namespace kiro::e2e
