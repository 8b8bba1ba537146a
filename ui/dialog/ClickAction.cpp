#include "ui/dialog/ClickAction.h"

namespace TovDialog
{
void setClickAction (juce::Button& button, std::function<void()> action)
{
    if (! action)
    {
        button.onClick = nullptr;
        return;
    }

    button.onClick = [action = std::move (action)]
    {
        // Closing a dialog can end with its owner deleted, and this lambda
        // with it: keep the action alive on the stack while it runs.
        const auto run = action;
        run();
    };
}
} // namespace TovDialog
