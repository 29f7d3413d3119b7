#pragma once

#include "StrimletIdentity.h"

#include <PageDispatch.h>

class Buttons;

// _Buttons as the Buttons page serves it, late-bound and in its vtable slots.
class ButtonsAutomation final : public ole::PageDispatch<strimlet::_Buttons>
{
public:
    explicit ButtonsAutomation(::Buttons &page);

    HRESULT UpdateInfo() override;
    HRESULT ClearAll() override;
    HRESULT DisableBut() override;
    HRESULT EnableBut() override;
    HRESULT SetPicPreview() override;
};
