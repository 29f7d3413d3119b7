// A host as another program writes one: no Qt, none of our headers, only the standard binary
// layout of the class factory. It loads the library given on the command line, asks it for
// each of its classes and tries to make one. A process without a Qt application object must get
// an error for every class; it prints one line per class and exits 0 only then.

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

using HRESULT = std::int32_t;

struct Guid
{
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

namespace {

// The standard layout as a host in plain C sees it: an object is a pointer to a table of
// functions that take the object first; three slots of the unknown interface, then the
// factory's two. No C++ class of ours claims to be the library's object's type.
struct UnknownSlots
{
    HRESULT (*QueryInterface)(void *self, const Guid *iid, void **object);
    std::uint32_t (*AddRef)(void *self);
    std::uint32_t (*Release)(void *self);
};
struct ClassFactorySlots
{
    UnknownSlots unknown;
    HRESULT (*CreateInstance)(void *self, void *outer, const Guid *iid, void **object);
    HRESULT (*LockServer)(void *self, int lock);
};
template <typename Slots> struct Object
{
    const Slots *slots;
};
using Unknown = Object<UnknownSlots>;
using ClassFactory = Object<ClassFactorySlots>;

constexpr Guid kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr Guid kClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

Guid libraryClass(std::uint32_t first)
{
    return {first, 0xD06B, 0x11D0, {0x81, 0x45, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <library>\n", argv[0]);
        return 2;
    }
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load: %s\n", dlerror());
        return 2;
    }
    using GetClassObject = HRESULT (*)(const Guid &, const Guid &, void **);
    auto getClassObject = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
    if (!getClassObject) {
        std::fprintf(stderr, "no DllGetClassObject\n");
        return 2;
    }
    const struct
    {
        const char *name;
        std::uint32_t first;
    } classes[] = {{"Strimlet", 0x6119C70E},
                   {"Buttons", 0x6119C711},
                   {"About", 0x6119C713},
                   {"General", 0x6119C717}};
    int refused = 0;
    for (const auto &c : classes) {
        ClassFactory *factory = nullptr;
        HRESULT hr = getClassObject(libraryClass(c.first), kClassFactory,
                                    reinterpret_cast<void **>(&factory));
        if (hr < 0 || !factory) {
            std::printf("%s: no class factory (0x%08X)\n", c.name, unsigned(hr));
            continue;
        }
        Unknown *object = nullptr;
        hr = factory->slots->CreateInstance(factory, nullptr, &kUnknown,
                                            reinterpret_cast<void **>(&object));
        std::printf("%s: CreateInstance 0x%08X\n", c.name, unsigned(hr));
        if (hr < 0 && !object)
            ++refused;
        if (object)
            object->slots->Release(object);
        factory->slots->unknown.Release(factory);
    }
    return refused == int(sizeof classes / sizeof classes[0]) ? 0 : 1;
}
