/*
 * Generates a random sequence of user and host actions against the editor: clicks, drags, wheel
 * turns, keys, typed text, and host actions on the window and its state. Each action is an
 * InputStep in design pixels. next tries followUp 65 % of the time, which continues inside a
 * pop-up that the previous step probably opened. Otherwise, or when no follow-up fits, it draws a
 * fresh step from weighted kinds in anyStep. Positions come from the layout table (boxOf,
 * controlPoint), from fixed pop-up areas (popupPoint), or from the whole window and just outside
 * it (anywhere). describe turns a step into readable text.
 */
#include "RandomInput.h"

#include "editor/EditorLayout.h"

#include <array>
#include <optional>

namespace kiro::e2e
{
namespace
{
    using Kind = InputStep::Kind;

    // A named pop-up region with a weight. popupPoint picks an area with a chance of its weight
    // over the sum of all weights, which is 22.
    struct Area
    {
        const char* name;
        juce::Rectangle<int> bounds;
        int weight;
    };

    // Where the pop-ups open (design pixels): the preset browser under the
    // header, the state menus under the slot buttons, the scale button and its
    // menu in the bottom-right corner, the dialogs and their buttons in the
    // middle. The browser's first rows are a folder header and, with the
    // folder folded, the save and delete actions; with a long list open they
    // are its last rows.
    const std::array<Area, 9> popupAreas { {
        { "presetBrowserTopRows", { 190, 59, 360, 4 * 28 }, 4 },
        { "presetBrowserBottomRows", { 190, 392, 360, 56 }, 3 },
        { "presetBrowser", { 172, 59, 424, 395 }, 2 },
        { "stateMenu", { 528, 37, 228, 128 }, 2 },
        { "scaleButton", { 798, 448, 26, 26 }, 2 },
        { "scaleMenu", { 716, 300, 110, 172 }, 2 },
        { "dialogButtons", { 270, 285, 300, 60 }, 4 },
        { "dialog", { 96, 128, 640, 224 }, 2 },
        { "header", { 0, 0, 832, 64 }, 1 },
    } };

    // Linear search by name. An unknown name gives an empty rectangle, which pointIn turns into
    // the point 0,0.
    juce::Rectangle<int> areaOf (std::string_view name)
    {
        for (const auto& area : popupAreas)
            if (name == area.name)
                return area.bounds;
        return {};
    }

    // Controls that take drags, the wheel and double-clicks.
    const std::array<const char*, 13> valueControls { {
        "thresholdKnob", "releaseKnob", "inputKnob", "outputKnob", "clarityKnob", "toneKnob", "depthKnob",
        "detailSlider", "driveSlider", "scHpfControl", "outputHpfKnob", "mixKnob", "outputLpfKnob",
    } };

    const std::array<const char*, 18> shortcuts { {
        "b", "a", "c", "m", "d", "i", "p", "g", "shift+Right", "shift+Left", "B", "P", "I", "Right", "Tab", "space",
        "ctrl+z", "alt+p",
    } };

    const std::array<const char*, 10> editingKeys { {
        "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "BackSpace", "Delete", "Home", "End", "shift+Home", "Left",
    } };

    // Names a user, a pasted path or a hostile file could give a preset. The
    // leaf "kiro-escape" is looked for in every folder above the presets.
    const std::array<const char*, 24> hostileNames { {
        "../x",
        "../../x",
        "../kiro-escape",
        "../../../kiro-escape",
        "../../../../../kiro-escape",
        "../../../../../../../kiro-escape",
        "../../../../../../../../../../../../kiro-escape",
        "/tmp/kiro-escape",
        "~/kiro-escape",
        "User/../../kiro-escape",
        "Factory/Default",
        "..",
        ".",
        " ",
        "a/b",
        "a\\b",
        "con",
        "x.tov",
        "Default",
        "%s%n%x ${HOME} $(id)",
        "name\twith tab",
        "\xc3\x84\xc3\x96\xc3\x9c \xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf0\x9f\x8e\x9b",
        "a:b*c?d|e<f>g\"h",
        "\x01\x02\x1b\x7f",
    } };

    /** A child's bounds in the window, those of a panel's children included. */
    juce::Rectangle<int> boxOf (const juce::String& name)
    {
        // Names missing from the layout give an empty box, so points drawn in it fall on 0,0.
        const auto* entry = layout::find (name.toStdString());
        if (entry == nullptr)
            return {};

        auto box = layout::toRectangle (entry->bounds);
        if (entry->parent == layout::Parent::editor)
            return box;

        // Children of a panel are stored relative to it, so their box is moved by the panel's
        // origin. For example, a child at 10,20 in a panel placed at 100,50 ends up at 110,70. Any
        // parent other than the editor, info panel or menu panel is taken as the debug panel.
        const auto* panel = layout::find (entry->parent == layout::Parent::infoPanel   ? "infoPanel"
                                          : entry->parent == layout::Parent::menuPanel ? "menuPanel"
                                                                                       : "debugPanel");
        // If the panel itself is not in the table, the relative box is returned unchanged.
        return panel != nullptr ? box + juce::Point<int> { panel->bounds.x, panel->bounds.y } : box;
    }

    // Returns index i with a chance of weight i over the total. With {8, 5, 10, 3} (total 26), a
    // roll of 12 passes the 8, leaving 4, which is below 5, so it returns 1. The weights must add
    // up to more than zero for nextInt.
    int pickWeighted (juce::Random& random, std::initializer_list<int> weights)
    {
        auto total = 0;
        for (const auto w : weights)
            total += w;

        auto roll = random.nextInt (total);
        auto index = 0;
        for (const auto w : weights)
        {
            if (roll < w)
                return index;
            roll -= w;
            ++index;
        }
        // The roll is always below the total, so with non-negative weights this fallback to the
        // last index is not reached.
        return index - 1;
    }

    juce::String kindName (Kind kind)
    {
        switch (kind)
        {
            case Kind::click: return "click";
            case Kind::rightClick: return "right-click";
            case Kind::doubleClick: return "double-click";
            case Kind::drag: return "drag";
            case Kind::fineDrag: return "shift-drag";
            case Kind::wheel: return "wheel";
            case Kind::hover: return "hover";
            case Kind::keys: return "keys";
            case Kind::text: return "type";
            case Kind::focus: return "focus";
            case Kind::reopenWindow: return "host reopens the window";
            case Kind::saveHostState: return "host saves its state";
            case Kind::restoreHostState: return "host restores a saved state";
        }
        // Only reached for a value outside the named enumerators.
        return {};
    }
} // namespace

juce::String InputStep::describe() const
{
    auto text = kindName (kind);
    if (target.isNotEmpty())
        text << " " << target;

    // Each kind adds what it carries: one point for clicks and hovers, both ends for drags, the
    // notch count for the wheel, and the key names for key presses.
    switch (kind)
    {
        case Kind::click:
        case Kind::rightClick:
        case Kind::doubleClick:
        case Kind::hover:
            text << " at " << at.toString();
            break;
        case Kind::drag:
        case Kind::fineDrag:
            text << " from " << at.toString() << " to " << to.toString();
            break;
        case Kind::wheel:
            text << " at " << at.toString() << " by " << notches;
            break;
        case Kind::keys:
            text << " " << keys;
            break;
        case Kind::text:
            // Typed text shows its length and at most its first 40 characters followed by "...".
            // Tabs and newlines are escaped so the description stays on one line. For example, 300
            // letters give "300 characters" plus 40 letters and "...".
            text << " " << juce::String (keys.length()) << " characters \""
                 << (keys.length() > 40 ? keys.substring (0, 40) + "..." : keys).replace ("\t", "\\t").replace ("\n", "\\n")
                 << "\"" << (thenReturn ? " and Return" : "");
            break;
        case Kind::focus:
        case Kind::reopenWindow:
        case Kind::saveHostState:
        case Kind::restoreHostState:
            break;
    }

    return text;
}

juce::Point<int> RandomInput::pointIn (juce::Rectangle<int> area)
{
    // Uniform over the rectangle, right and bottom edges excluded. A zero width or height is
    // raised to 1 so nextInt gets a positive bound, and the point then lies on the left or top
    // edge.
    return { area.getX() + random.nextInt (juce::jmax (1, area.getWidth())),
             area.getY() + random.nextInt (juce::jmax (1, area.getHeight())) };
}

// Writes the chosen child's name into name and returns a point inside its box in window
// coordinates.
juce::Point<int> RandomInput::controlPoint (juce::String& name)
{
    // Every child of the table but the layers that cover the whole window; the
    // preset bar and the slot buttons, which open pop-ups, count several times.
    static const auto names = []
    {
        juce::StringArray list;
        for (const auto& entry : layout::entries)
            if (entry.anchor != layout::Anchor::fill && entry.anchor != layout::Anchor::belowHeader
                && entry.name != "releaseDimmer")
                list.add (juce::String (entry.name.data(), entry.name.size()));

        // The preset bar is added four more times and the slot, logo and info buttons once more
        // each, so they are drawn more often than other children.
        for (const auto* often : { "presetBar", "presetBar", "presetBar", "presetBar", "slotAButton", "slotBButton",
                                   "logoHitbox", "infoButton" })
            list.add (often);
        return list;
    }();

    // The list is built once on first use and shared by every RandomInput.
    name = names[random.nextInt (names.size())];
    // Three times in four the point comes from the middle half of the box: a 40 by 40 knob loses
    // 10 pixels on each side, leaving 20 by 20.
    const auto box = boxOf (name);

    // Mostly near the middle, where a user aims; now and then at an edge.
    return random.nextInt (4) == 0 ? pointIn (box) : pointIn (box.reduced (box.getWidth() / 4, box.getHeight() / 4));
}

// The same weighted draw as pickWeighted, but over popupAreas. It names the area and returns a
// point in it. The browser's row areas also lie inside the whole-browser area, so points land on
// those rows more often than their own weights alone suggest.
juce::Point<int> RandomInput::popupPoint (juce::String& name)
{
    auto total = 0;
    for (const auto& area : popupAreas)
        total += area.weight;

    auto roll = random.nextInt (total);
    for (const auto& area : popupAreas)
    {
        if (roll < area.weight)
        {
            name = area.name;
            return pointIn (area.bounds);
        }
        roll -= area.weight;
    }
    // Not reached while the weights are positive.
    return {};
}

juce::Point<int> RandomInput::anywhere (juce::String& name)
{
    // Now and then just outside the window, as a click into the host's own window.
    if (random.nextInt (6) == 0)
    {
        name = "outside the window";
        // Either 3 to 14 pixels left of the window with y from 0 to 479, or 3 to 14 pixels above
        // it with x from 0 to 831.
        return random.nextBool() ? juce::Point<int> { -3 - random.nextInt (12), random.nextInt (480) }
                                 : juce::Point<int> { random.nextInt (832), -3 - random.nextInt (12) };
    }

    name = "anywhere";
    return pointIn ({ 0, 0, layout::editorWidth, layout::editorHeight });
}

// Out of 26, 8 give a listed shortcut, 5 give Return, 10 give Escape and 3 give an editing key, so
// Escape is the most frequent single key.
juce::String RandomInput::shortcut()
{
    switch (pickWeighted (random, { 8, 5, 10, 3 }))
    {
        case 0: return shortcuts[(size_t) random.nextInt ((int) shortcuts.size())];
        case 1: return "Return";
        case 2: return "Escape";
        default: return editingKeys[(size_t) random.nextInt ((int) editingKeys.size())];
    }
}

juce::String RandomInput::hostileText()
{
    // Out of 10, 6 take a listed name, 1 builds 300 random lowercase letters, and 3 build a 1 to
    // 24 character mix from the pool.
    switch (pickWeighted (random, { 6, 1, 3 }))
    {
        // The names are UTF-8 byte strings, so they are read as UTF-8 rather than byte by byte.
        case 0: return juce::CharPointer_UTF8 (hostileNames[(size_t) random.nextInt ((int) hostileNames.size())]);
        case 1:
        {
            // Longer than any file name may be.
            juce::String text;
            for (int i = 0; i < 300; ++i)
                text << juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (26)));
            return text;
        }
        default:
        {
            // A short mix of letters, digits, shortcut letters, punctuation and accents.
            static const juce::String pool = juce::CharPointer_UTF8 ("abcdmpgiBAM0123456789 -_.,/\\:*?\"<>|'\xc3\xa9\xc3\xbc\xc3\x9f");
            juce::String text;
            const auto length = 1 + random.nextInt (24);
            for (int i = 0; i < length; ++i)
                text << juce::String::charToString (pool[random.nextInt (pool.length())]);
            return text;
        }
    }
}

InputStep RandomInput::next()
{
    // The roll for a follow-up is made on every call. In 35 of 100 calls, or when followUp returns
    // nothing, a fresh step is drawn instead.
    auto step = random.nextInt (100) < 65 ? followUp (previous) : std::optional<InputStep>();
    if (! step.has_value())
        step = anyStep();

    // Stored so that the next call can follow on from this step.
    previous = *step;
    return *step;
}

std::optional<InputStep> RandomInput::followUp (const InputStep& last)
{
    // A user who opened a pop-up mostly goes on inside it: a row of the
    // browser (scrolled down to its actions now and then), then the name of a
    // preset and the dialog's buttons; a row of the state or scale menu.
    const auto clicked = [&] (std::initializer_list<const char*> targets)
    {
        // Any kind but keys counts as a click on the target, so a hover, drag or wheel turn on the
        // preset bar also leads into the browser.
        for (const auto* t : targets)
            if (last.target == t && last.kind != Kind::keys)
                return true;
        return false;
    };

    // A follow-up is a click unless a branch below changes the kind.
    InputStep step;
    step.kind = Kind::click;

    if (clicked ({ "presetBar", "presetBrowserTopRows", "presetBrowserBottomRows", "presetBrowser" })
        || (last.kind == Kind::keys && (last.keys == "p" || last.keys == "P")))
    {
        // Out of 16: top rows 4, bottom rows 4, whole browser 2, a wheel turn 3, dialog buttons 1,
        // typed text 2.
        switch (pickWeighted (random, { 4, 4, 2, 3, 1, 2 }))
        {
            case 0: step.target = "presetBrowserTopRows"; break;
            case 1: step.target = "presetBrowserBottomRows"; break;
            case 2: step.target = "presetBrowser"; break;
            case 3:
                step.kind = Kind::wheel;
                step.target = "presetBrowser";
                // Always negative, from -3 to -14 notches.
                step.notches = -3 - random.nextInt (12);
                break;
            case 4: step.target = "dialogButtons"; break;
            // Text needs no point, so it returns at once; two times in three it ends with Return.
            default: step.kind = Kind::text; step.keys = hostileText(); step.thenReturn = random.nextInt (3) != 0; return step;
        }
        step.at = pointIn (areaOf (step.target.toStdString()));
        return step;
    }

    // Whatever text was typed, the next step clicks somewhere in the dialog's button row.
    if (last.kind == Kind::text)
    {
        step.target = "dialogButtons";
        step.at = pointIn (areaOf ("dialogButtons"));
        return step;
    }

    // Only a right-click on a slot button leads to its state menu; a left click on one does not.
    if (last.kind == Kind::rightClick && (last.target == "slotAButton" || last.target == "slotBButton"))
    {
        step.target = "stateMenu";
        step.at = pointIn (areaOf ("stateMenu"));
        return step;
    }

    // Matches a click that popupPoint or controlPoint named scaleButton.
    if (last.kind == Kind::click && last.target == "scaleButton")
    {
        step.target = "scaleMenu";
        step.at = pointIn (areaOf ("scaleMenu"));
        return step;
    }

    // No follow-up fits, so next draws a fresh step.
    return std::nullopt;
}

InputStep RandomInput::anyStep()
{
    InputStep step;

    // Weights out of 97: click 40, right-click 5, double-click 6, drag 8, wheel 5, hover 3, keys
    // 18, text 7, focus 2, and one each for reopening the window, saving host state and restoring
    // it.
    switch (pickWeighted (random, { 40, 5, 6, 8, 5, 3, 18, 7, 2, 1, 1, 1 }))
    {
        case 0:
            step.kind = Kind::click;
            // Clicks aim at a layout child 12 times in 20, at a pop-up area 5 times and anywhere 3
            // times.
            switch (pickWeighted (random, { 12, 5, 3 }))
            {
                case 0: step.at = controlPoint (step.target); break;
                case 1: step.at = popupPoint (step.target); break;
                default: step.at = anywhere (step.target); break;
            }
            break;

        case 1:
            step.kind = Kind::rightClick;
            // Two times in three at a slot button, which followUp then continues into its state
            // menu.
            if (random.nextInt (3) != 0)
            {
                step.target = random.nextBool() ? "slotAButton" : "slotBButton";
                step.at = pointIn (boxOf (step.target));
            }
            else
            {
                step.at = controlPoint (step.target);
            }
            break;

        case 2:
            step.kind = Kind::doubleClick;
            if (random.nextBool())
            {
                // Half of the double-clicks land on a control that takes values.
                step.target = valueControls[(size_t) random.nextInt ((int) valueControls.size())];
                step.at = pointIn (boxOf (step.target));
            }
            else
            {
                step.at = controlPoint (step.target);
            }
            break;

        case 3:
        {
            // A third of drags are fine drags, and a quarter of drags start in a pop-up area.
            step.kind = random.nextInt (3) == 0 ? Kind::fineDrag : Kind::drag;
            step.at = random.nextInt (4) == 0 ? popupPoint (step.target) : controlPoint (step.target);
            const auto vertical = random.nextInt (4) != 0;
            // The distance is uniform in -220..220, since the range's end is exclusive. Three
            // drags in four are vertical with up to 8 pixels of sideways wobble. For example, from
            // 100,200 with distance -150 and wobble 3, the drag ends at 103,50.
            const auto distance = random.nextInt ({ -220, 221 });
            step.to = step.at + (vertical ? juce::Point<int> { random.nextInt ({ -8, 9 }), distance }
                                          : juce::Point<int> { distance, random.nextInt ({ -8, 9 }) });
            break;
        }

        case 4:
            step.kind = Kind::wheel;
            step.at = random.nextInt (3) == 0 ? popupPoint (step.target) : controlPoint (step.target);
            // One to six notches in either direction, never zero.
            step.notches = (random.nextBool() ? 1 : -1) * (1 + random.nextInt (6));
            break;

        case 5:
            step.kind = Kind::hover;
            step.at = random.nextBool() ? controlPoint (step.target) : popupPoint (step.target);
            break;

        case 6:
            step.kind = Kind::keys;
            step.keys = shortcut();
            break;

        case 7:
            step.kind = Kind::text;
            step.keys = hostileText();
            step.thenReturn = random.nextInt (3) != 0;
            break;

        // These four kinds carry no point, target or keys.
        case 8: step.kind = Kind::focus; break;
        case 9: step.kind = Kind::reopenWindow; break;
        case 10: step.kind = Kind::saveHostState; break;
        default: step.kind = Kind::restoreHostState; break;
    }

    return step;
}
} // namespace kiro::e2e
