#pragma once

#include <ComPtr.h>

#include <QString>

// The type library this library file carries, read from the file once per process on first
// use and shared by every object that describes itself with it.
class StrimletTypeLibrary
{
public:
    // The type information of the type named so; null when the file carries no readable
    // type library (objects then answer as having none).
    static ole::ComPtr<ITypeInfo> typeInfo(const QString &typeName);
};
