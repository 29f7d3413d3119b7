/*
 * Keeps the table that turns handles into objects, and recycles the memory those objects use.
 * Inserting places an object in a slot and builds its handle from slot and generation; erasing
 * destroys the object, advances the generation and queues the slot for later use. Two pools stand
 * behind this, one for object memory and one for the pixel storage of plain bitmaps, so reused
 * pixel storage arrives dirty and is marked blank. The section routines translate between pixel
 * coordinates and packed rows.
 */
#include "GdiObjects.h"

#include <iterator>

namespace gdi::detail {

namespace {

// Generations run from 0 to 510. A generation of 511 with the last slot would give 2^31 - 4 +
// 0x10000, which is past the limit.
constexpr std::uint32_t Generations = 511; // keeps every handle below 2^31
constexpr std::size_t ReuseAfter = 4096;   // freed slots held back before reuse

// Storage of freed small plain bitmaps, kept for bitmaps of the same size made soon after.
struct ValuePool
{
    // Together the two limits cap the kept pixels at 32 buffers of 65536 values, or 8 MiB.
    static constexpr std::size_t MaxKept = 32;
    static constexpr std::size_t MaxPixels = 256 * 256;
    std::vector<std::vector<std::uint32_t>> kept;
};

// Never destroyed: bitmaps still in the table at exit give their storage back to it.
ValuePool &valuePool()
{
    static auto *pool = new ValuePool;
    return *pool;
}

// Freed object memory by size, in steps of 16 bytes.
struct ObjectPool
{
    static constexpr std::size_t Step = 16;
    // Class c holds blocks of 16 * c bytes, so the largest size kept is 31 * 16 = 496 bytes.
    static constexpr std::size_t Classes = 32;
    static constexpr std::size_t MaxKept = 64;
    std::vector<void *> kept[Classes];
};

#if defined(__SANITIZE_ADDRESS__)
// The address checker sees an object used after it was freed only if its memory goes back.
constexpr bool KeepFreedObjects = false;
#else
constexpr bool KeepFreedObjects = true;
#endif

ObjectPool &objectPool()
{
    // Left undestroyed for the same reason as the value pool: objects still in the handle table at
    // exit hand their memory back here.
    static auto *pool = new ObjectPool;
    return *pool;
}

} // namespace

// Rounds the size up to a class and allocates the full class size, so any kept block fits any
// object of its class: 100 bytes fall in class 7 and get 112.
void *Object::operator new(std::size_t size)
{
    const std::size_t c = (size + ObjectPool::Step - 1) / ObjectPool::Step;
    if (c >= ObjectPool::Classes)
        return ::operator new(size);
    std::vector<void *> &kept = objectPool().kept[c];
    if (kept.empty())
        return ::operator new(ObjectPool::Step *c);
    void *p = kept.back();
    kept.pop_back();
    return p;
}

void Object::operator delete(void *p, std::size_t size)
{
    // Must match the rounding in operator new. The virtual destructor makes size that of the
    // actual object, so the block returns to the class it came from.
    const std::size_t c = (size + ObjectPool::Step - 1) / ObjectPool::Step;
    if (c >= ObjectPool::Classes) {
        ::operator delete(p, size);
        return;
    }
    std::vector<void *> &kept = objectPool().kept[c];
    if (KeepFreedObjects && kept.size() < ObjectPool::MaxKept)
        kept.push_back(p);
    else
        ::operator delete(p, ObjectPool::Step *c);
}

// Takes ownership in every case: when the table is full it returns null and the object is
// destroyed with the parameter.
void *insert(std::unique_ptr<Object> object)
{
    Table &t = table();
    std::uint32_t slot;
    // With 4096 slots waiting a new one is appended; with 4097 the oldest is reused. A slot is
    // therefore passed over for many inserts before its number returns.
    if (t.freed.size() - t.firstFreed > ReuseAfter) {
        slot = t.freed[t.firstFreed++];
        // The queue's taken front goes once it is as long as what is left.
        if (t.firstFreed * 2 > t.freed.size()) {
            // Erasing only after more than half has been taken keeps the cost per insert low,
            // while the queue still cannot grow without end.
            t.freed.erase(t.freed.begin(),
                          t.freed.begin() + static_cast<std::ptrdiff_t>(t.firstFreed));
            t.firstFreed = 0;
        }
    } else {
        if (t.slots.size() > SlotMask)
            return nullptr;
        slot = static_cast<std::uint32_t>(t.slots.size());
        // Growth may move the slots, so a Slot pointer or reference must not be held across an
        // insert. The objects are owned by pointer and stay where they are.
        t.slots.emplace_back();
    }
    Slot &s = t.slots[slot];
    s.object = std::move(object);
    // Slot 3 in generation 0 gives 0x1000C; after one erase and reuse it gives 0x41000C, so the
    // old handle no longer compares equal.
    s.handle = HandleBase + 4 * ((static_cast<std::uintptr_t>(s.generation) << SlotBits) | slot);
    return reinterpret_cast<void *>(s.handle);
}

// Does not look at the selection count; callers settle that first. An unknown or already erased
// handle gives false and changes nothing.
bool erase(const void *handle)
{
    Slot *s = slotOf(handle);
    if (!s)
        return false;
    s->object.reset();
    s->handle = 0;
    // Wraps from 510 to 0, so a handle value can come back only after its slot has been reused 511
    // times.
    s->generation = (s->generation + 1) % Generations;
    Table &t = table();
    t.freed.push_back(static_cast<std::uint32_t>(s - t.slots.data()));
    return true;
}

Bitmap::~Bitmap()
{
    ValuePool &pool = valuePool();
    // Single-pixel buffers are not worth keeping, and sections hold their pixels in bits instead.
    if (!section && values.size() > 1 && values.size() <= ValuePool::MaxPixels &&
        pool.kept.size() < ValuePool::MaxKept)
        pool.kept.push_back(std::move(values));
}

void Bitmap::allocateValues(std::size_t count)
{
    auto &kept = valuePool().kept;
    // Searches from the newest buffer and compares only the number of values, so a 10 x 20 bitmap
    // can take over the storage of a 20 x 10 one.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (it->size() == count) {
            values = std::move(*it);
            // The base of a reverse iterator points one past its element, so the iterator is
            // advanced once to erase the right buffer.
            kept.erase(std::next(it).base());
            blank = true;
            return;
        }
    values.assign(count, 0u);
    blank = false;
}

HBITMAP stockBitmap()
{
    static HBITMAP stock = [] {
        auto b = std::make_unique<Bitmap>();
        b->stock = true;
        b->width = 1;
        b->height = 1;
        b->bitsPerPixel = 1;
        b->values.assign(1, 0);
        return static_cast<HBITMAP>(insert(std::move(b)));
    }();
    return stock;
}

std::uint32_t Bitmap::sectionRaw(int x, int y) const
{
    // Bottom-up sections store the last row first: with a height of 10, y = 0 is found in row 9.
    // Coordinates are not checked here.
    const int row = topDown ? y : height - 1 - y;
    const unsigned char *p = bits.data() + static_cast<std::size_t>(row) * stride;
    switch (bitsPerPixel) {
    case 1:
        return (p[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
        // Two pixels share a byte, with the even x in the high half.
        return (p[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8:
        return p[x];
    case 24: {
        const unsigned char *q = p + x * 3;
        return std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) | (std::uint32_t(q[2]) << 16);
    }
    default: {
        const unsigned char *q = p + x * 4;
        return std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) | (std::uint32_t(q[2]) << 16) |
               (std::uint32_t(q[3]) << 24);
    }
    }
}

// Mirrors sectionRaw. Below 8 bits the neighbouring pixels in the same byte are kept; x = 10 at 1
// bit touches only mask 0x20 of byte 1.
void Bitmap::setSectionRaw(int x, int y, std::uint32_t v)
{
    const int row = topDown ? y : height - 1 - y;
    unsigned char *p = bits.data() + static_cast<std::size_t>(row) * stride;
    switch (bitsPerPixel) {
    case 1: {
        const unsigned char bit = static_cast<unsigned char>(0x80 >> (x & 7));
        p[x >> 3] = (v & 1u) ? (p[x >> 3] | bit) : (p[x >> 3] & ~bit);
        break;
    }
    case 4: {
        unsigned char &b = p[x >> 1];
        b = (x & 1) ? ((b & 0xF0) | (v & 0xF)) : ((b & 0x0F) | ((v & 0xF) << 4));
        break;
    }
    case 8:
        p[x] = static_cast<unsigned char>(v);
        break;
    case 24:
        p[x * 3] = static_cast<unsigned char>(v);
        p[x * 3 + 1] = static_cast<unsigned char>(v >> 8);
        p[x * 3 + 2] = static_cast<unsigned char>(v >> 16);
        break;
    default:
        p[x * 4] = static_cast<unsigned char>(v);
        p[x * 4 + 1] = static_cast<unsigned char>(v >> 8);
        p[x * 4 + 2] = static_cast<unsigned char>(v >> 16);
        p[x * 4 + 3] = static_cast<unsigned char>(v >> 24);
        break;
    }
}

COLORREF Bitmap::sectionColor(int x, int y) const
{
    const std::uint32_t v = sectionRaw(x, y);
    if (indexed())
        return v < colorTable.size() ? colorTable[v] : RGB(0, 0, 0);
    return colorFromArgb(v);
}

// Compares squared distances in red, green and blue; on a tie the lower index wins, and an empty
// table gives 0. With black and white entries, grey 128 is 49152 from black and 48387 from white,
// so it takes white.
BYTE Bitmap::nearestIndex(COLORREF c) const
{
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < colorTable.size(); ++i) {
        const COLORREF t = colorTable[i];
        const long dr = long(GetRValue(t)) - GetRValue(c);
        const long dg = long(GetGValue(t)) - GetGValue(c);
        const long db = long(GetBValue(t)) - GetBValue(c);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<BYTE>(best);
}

} // namespace gdi::detail

namespace gdi {

LiveObjects liveObjects()
{
    LiveObjects live;
    for (const auto &slot : detail::table().slots) {
        const auto &object = slot.object;
        // Erased slots stay in the table with no object, so they are skipped along with stock
        // objects.
        if (!object || object->stock)
            continue;
        switch (object->kind) {
        case detail::Kind::Context:
            ++live.contexts;
            break;
        case detail::Kind::Bitmap:
            ++(static_cast<const detail::Bitmap &>(*object).section ? live.sections : live.bitmaps);
            break;
        case detail::Kind::Palette:
            ++live.palettes;
            break;
        case detail::Kind::Brush:
            ++live.brushes;
            break;
        case detail::Kind::Icon:
            ++live.icons;
            break;
        }
    }
    return live;
}

} // namespace gdi
