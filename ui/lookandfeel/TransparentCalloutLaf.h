#pragma once

#include "ui/lookandfeel/TovGlobalLNF.h"

namespace TovDialog
{
/** For call-outs that draw their own panel: no background and no border, so
    the content sits exactly where the editor places it. */
class TransparentCalloutLaf : public TovGlobalLNF
{
public:
    TransparentCalloutLaf() = default;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentCalloutLaf)
};
} // namespace TovDialog
