#pragma once

#include "ButtonsInterface.h"

#include <PageDispatch.h>

class Buttons;

// _Buttons as the Buttons page serves it, late-bound and in its vtable slots.
class ButtonsAutomation final : public ole::PageDispatch<ButtonsInterface>
{
public:
    explicit ButtonsAutomation(Buttons &page);

    HRESULT UpdateInfo() override;
    HRESULT ClearAll() override;
    HRESULT DisableBut() override;
    HRESULT EnableBut() override;
    HRESULT SetPicPreview() override;
};
