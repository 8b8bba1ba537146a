/*
 * Maps the parameter's boolean reading to a normalised value of exactly 0 or 1.
 */
#include "parameters/ToggleParameter.h"

namespace kiro
{
float ToggleParameter::getValue() const
{
    return get() ? 1.0f : 0.0f;
}
} // namespace kiro
