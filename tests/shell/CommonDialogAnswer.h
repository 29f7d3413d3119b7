#pragma once

#include "CommonDialog.h"

#include <QString>
#include <optional>

// Answers the file picker as a user would: the file in `answer`, or Cancel while it is empty.
// `opens`, when given, counts the pickers shown.
inline CommonDialog::Runner pickAnswer(const std::optional<QString> &answer, int *opens = nullptr)
{
    return [&answer, opens](CommonDialog::Kind kind, CommonDialog &dialog) {
        if (kind != CommonDialog::Kind::Open)
            return false;
        if (opens)
            ++*opens;
        if (!answer)
            return false;
        dialog.FileName = *answer;
        return true;
    };
}
