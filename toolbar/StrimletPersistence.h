#pragma once

#include <OleInterfaces.h>

class Strimlet;

// Saving the control into its host's property bag and loading it from one. Neither step
// catches errors: the first failure ends it, and what was done before stays done.
class StrimletPersistence
{
public:
    static void UserControl_WriteProperties(Strimlet &control, IPropertyBag &PropBag);
    static void UserControl_ReadProperties(Strimlet &control, IPropertyBag &PropBag);
};
