#pragma once

#include <QValidator>

namespace codeforge {

/// Turns the letters a-z into capitals as they are typed or pasted; accepts
/// every text and leaves the caret where it was.
class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

} // namespace codeforge
