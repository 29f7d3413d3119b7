/*
 * Converts between VersionInfo and the nested binary form of a version block. Writing goes from
 * the inside out: toBlock makes the leaf nodes first, since a node's header holds the length of
 * all it contains. Reading goes the other way: parseNode builds a Node tree recursively, and
 * fromBlock picks the fixed fields and the strings out of it. Both sides rely on nodes starting at
 * multiples of four.
 */
#include "VersionInfo.h"

#include <RuntimeError.h>

#include <cstring>

namespace ole {

namespace {

constexpr DWORD kSignature = 0xFEEF04BD;

void pad4(QByteArray &b)
{
    while (b.size() % 4)
        b.append('\0');
}

void appendWord(QByteArray &b, WORD w)
{
    b.append(reinterpret_cast<const char *>(&w), 2);
}
void appendDword(QByteArray &b, DWORD d)
{
    b.append(reinterpret_cast<const char *>(&d), 4);
}

void appendText(QByteArray &b, const QString &text)
{
    b.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    appendWord(b, 0);
}

// wLength, wValueLength, wType, key, padding, value, padding, children.
QByteArray node(const QString &key, WORD type, WORD valueLength, const QByteArray &value,
                const QByteArray &children)
{
    // Room for the three header words, filled in at the end when the total length is known.
    QByteArray b(6, '\0');
    appendText(b, key);
    pad4(b);
    b.append(value);
    if (!children.isEmpty()) {
        pad4(b);
        b.append(children);
    }
    // The length leaves out padding towards the next sibling, which the parent adds. For
    // "VS_VERSION_INFO" the header and key take 6 + 32 = 38 bytes, padded to 40; with 52 bytes of
    // value the children start at 92.
    const WORD length = WORD(b.size());
    std::memcpy(b.data(), &length, 2);
    std::memcpy(b.data() + 2, &valueLength, 2);
    std::memcpy(b.data() + 4, &type, 2);
    return b;
}

struct Node
{
    QString key;
    WORD type = 0;
    QByteArray value;
    QList<Node> children;
};

[[noreturn]] void bad()
{
    throw rt::RuntimeError(rt::ErrInvalidProcedureCall, "Not a valid version block");
}

WORD wordAt(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        bad();
    return WORD(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

// Reads the node at 'at', which must end by 'limit', the end of its parent. A length under 6 is
// refused: it could not hold the header, and with 0 the child loop would not advance.
Node parseNode(const QByteArray &b, qsizetype at, qsizetype limit)
{
    Node n;
    const qsizetype length = wordAt(b, at);
    const WORD valueLength = wordAt(b, at + 2);
    n.type = wordAt(b, at + 4);
    const qsizetype end = at + length;
    if (length < 6 || end > limit)
        bad();
    qsizetype p = at + 6;
    while (true) {
        const WORD c = wordAt(b, p);
        p += 2;
        if (!c)
            break;
        n.key.append(QChar(c));
        if (p >= end)
            bad();
    }
    p = (p + 3) & ~qsizetype(3);
    // Text values (type 1) give their length in 16-bit characters, others in bytes.
    const qsizetype valueBytes = n.type == 1 ? qsizetype(valueLength) * 2 : valueLength;
    if (p + valueBytes > end)
        bad();
    n.value = b.mid(p, valueBytes);
    p = (p + valueBytes + 3) & ~qsizetype(3);
    while (p + 6 <= end) {
        Node child = parseNode(b, p, end);
        n.children.append(child);
        // The last child may lack padding, so p can pass end here, which ends the loop.
        p = (p + wordAt(b, p) + 3) & ~qsizetype(3);
    }
    return n;
}

} // namespace

QByteArray VersionInfo::toBlock() const
{
    QByteArray fixed;
    // Thirteen DWORDs, 52 bytes, in the order fromBlock indexes them: fileVersionMS is f[2],
    // fileOS is f[8].
    for (DWORD d :
         {kSignature, DWORD(0x00010000), fileVersionMS, fileVersionLS, productVersionMS,
          productVersionLS, DWORD(0x3F), DWORD(0), fileOS, fileType, DWORD(0), DWORD(0), DWORD(0)})
        appendDword(fixed, d);

    QByteArray strings_;
    for (const auto &entry : strings) {
        QByteArray value;
        appendText(value, entry.second);
        // The value length counts characters with the terminator, so "1.0" gives 4.
        QByteArray n = node(entry.first, 1, WORD(entry.second.size() + 1), value, {});
        pad4(strings_);
        strings_.append(n);
    }
    // Language 0x0409 and code page 1200 (0x04B0) give "040904B0".
    const QString tableKey = QStringLiteral("%1%2")
                                 .arg(language, 4, 16, QLatin1Char('0'))
                                 .arg(codePage, 4, 16, QLatin1Char('0'))
                                 .toUpper();
    const QByteArray table = node(tableKey, 1, 0, {}, strings_);
    const QByteArray stringInfo = node(QStringLiteral("StringFileInfo"), 1, 0, {}, table);
    QByteArray translation;
    appendWord(translation, language);
    appendWord(translation, codePage);
    const QByteArray var = node(QStringLiteral("Translation"), 0, 4, translation, {});
    const QByteArray varInfo = node(QStringLiteral("VarFileInfo"), 1, 0, {}, var);
    QByteArray children = stringInfo;
    pad4(children);
    children.append(varInfo);
    return node(QStringLiteral("VS_VERSION_INFO"), 0, WORD(fixed.size()), fixed, children);
}

VersionInfo VersionInfo::fromBlock(const QByteArray &block)
{
    const Node root = parseNode(block, 0, block.size());
    if (root.key != QLatin1String("VS_VERSION_INFO") || root.value.size() != 52)
        bad();
    DWORD f[13];
    std::memcpy(f, root.value.constData(), 52);
    if (f[0] != kSignature)
        bad();
    VersionInfo info;
    info.fileVersionMS = f[2];
    info.fileVersionLS = f[3];
    info.productVersionMS = f[4];
    info.productVersionLS = f[5];
    info.fileOS = f[8];
    info.fileType = f[9];
    for (const Node &child : root.children) {
        if (child.key == QLatin1String("StringFileInfo") && !child.children.isEmpty()) {
            // Only the first table is read, and the language and code page come from its key, not
            // from the Translation value.
            const Node &table = child.children.first();
            bool ok = false;
            info.language = WORD(table.key.left(4).toUInt(&ok, 16));
            info.codePage = WORD(table.key.mid(4).toUInt(&ok, 16));
            for (const Node &s : table.children) {
                QString text = QString::fromUtf16(
                    reinterpret_cast<const char16_t *>(s.value.constData()), s.value.size() / 2);
                while (text.endsWith(QChar(0)))
                    text.chop(1);
                info.strings.append({s.key, text});
            }
        }
    }
    return info;
}

// Returns the first entry whose key matches exactly, case included; 'found' tells a missing key
// from an empty text.
QString VersionInfo::string(const QString &key, bool *found) const
{
    for (const auto &entry : strings) {
        if (entry.first == key) {
            if (found)
                *found = true;
            return entry.second;
        }
    }
    if (found)
        *found = false;
    return QString();
}

} // namespace ole
