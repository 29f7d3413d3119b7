#include "basDosShell.h"

#include "App.h"
#include "Form.h"
#include "Forms.h"
#include "ResumeNext.h"

#include <cstdint>

namespace basDosShell {

bool ShuttingDown = false;

void ExitProgram(const QString &keep)
{
    if (ShuttingDown)
        return;
    ShuttingDown = true;
    // Backwards, so unloading window i leaves the indexes still to visit in place.
    for (std::int16_t i = std::int16_t(Forms::Count() - 1); i >= 0; --i) {
        rt::resumeNext([&] {
            Form *form = Forms::item(i);
            if (form && form->Name().compare(keep, Qt::CaseInsensitive) != 0)
                form->Unload();
        });
    }
    App::End();
}

} // namespace basDosShell
