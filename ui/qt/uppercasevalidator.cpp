#include "ui/qt/uppercasevalidator.h"

namespace codeforge {

namespace {

void upperCaseAscii(QString& text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = c.toUpper();
        }
    }
}

} // namespace

QValidator::State UpperCaseValidator::validate(QString& input, int&) const
{
    // Same length in and out, so the caret position stays valid as it is.
    upperCaseAscii(input);
    return Acceptable;
}

void UpperCaseValidator::fixup(QString& input) const
{
    upperCaseAscii(input);
}

} // namespace codeforge
