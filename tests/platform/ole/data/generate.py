#!/usr/bin/env python3
"""Writes the malformed library files under malformed/: small ELF files whose section table
or ".ole_resources" directory points where it must not, and small type libraries in the
compound "MSFT" layout whose records do. Each is named after what it breaks; the readers must
refuse every one without reading outside it or growing without bound."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'malformed')
U64 = 1 << 64


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


# ---- ELF: a 64-byte header, then sections, then the section table at the end.

def elf(sections, shoff=None, shstrndx=1, tail=b''):
    """sections: list of (name offset, file offset, size); section 1 names the others."""
    body = b'\0' * 64 + tail
    table = b''.join(struct.pack('<IIQQQQIIQQ', name, 1, 0, 0, off % U64, size % U64, 0, 0, 1, 0)
                     for name, off, size in sections)
    if shoff is None:
        shoff = len(body)
    ident = b'\x7fELF' + bytes([2, 1, 1]) + b'\0' * 9
    header = ident + struct.pack('<HHIQQQIHHHHHH', 3, 62, 1, 0, 0, shoff % U64, 0, 64, 0, 0,
                                 64, len(sections), shstrndx)
    return header + body[64:] + table


NAMES = b'\0.shstrtab\0.ole_resources\0'


def resources(entries, count=None):
    out = b'OLERSRC1' + struct.pack('<I', len(entries) if count is None else count) + b'\0' * 4
    for kind, ident, data, size in entries:
        out += kind.ljust(16, b'\0') + struct.pack('<iI', ident, len(data) if size is None else size)
        out += data + b'\0' * (-len(data) % 8)
    return out


def elf_with_resources(directory, res_size=None):
    tail = NAMES + b'\0' * (-len(NAMES) % 8)
    res_at = 64 + len(tail)
    tail += directory
    return elf([(0, 0, 0), (1, 64, len(NAMES)),
                (11, res_at, len(directory) if res_size is None else res_size)], tail=tail)


def write_elf_files():
    tail = NAMES + b'\0' * (-len(NAMES) % 8)
    # The section-name table's offset plus its size wraps to a small sum: its names would be
    # read far past the file.
    write('elf_section_names_size_wraps.so',
          elf([(0, 0, 0), (1, 0x100000, U64 - 0x100000 + 8)], tail=tail))
    # Its offset lies just below zero: the names would be read before the file.
    write('elf_section_names_before_file.so', elf([(0, 0, 0), (1, U64 - 16, 32)], tail=tail))
    # The section table's offset plus an entry wraps: the entry would be read before the file.
    write('elf_section_table_offset_wraps.so', elf([(0, 0, 0), (1, 64, len(NAMES))],
                                                   shoff=U64 - 64, tail=tail))
    # The resource section's size wraps with its offset.
    write('elf_resource_section_size_wraps.so',
          elf([(0, 0, 0), (1, 64, len(NAMES)), (11, 0x200, U64 - 0x100)], tail=tail))
    # The directory claims more entries, and an entry more bytes, than the section holds.
    write('elf_resource_count_past_section.so',
          elf_with_resources(resources([(b'TYPELIB', 7, b'MSFT', None)], count=0xFFFFFFFF)))
    write('elf_resource_size_past_section.so',
          elf_with_resources(resources([(b'TYPELIB', 1, b'MSFT', 0xFFFFFFF0)])))
    write('elf_truncated_header.so', elf([(0, 0, 0)])[:40])


# ---- Type libraries: a header, the type offsets, the segment directory, then the segments.

HEADER = 0x54
TYPE_RECORD = 0x64


def typelib(types, members, kinds=None, count=None, size=None, syskind=1):
    """types: one offset into the type-info segment per type; members: the bytes of the
    function records that the type records point to, placed after them."""
    count = len(types) if count is None else count
    header = struct.pack('<iiiiiiiiiiiiiiiiiiiii', 0x5446534D, 0x00010002, -1, 0x409, 0,
                         syskind, 1, 0, count, -1, 0, 0, 0, 0, -1, -1, -1, 0, 0, -1, 0)
    offsets = b''.join(struct.pack('<i', o) for o in types)
    seg_dir_at = HEADER + len(offsets)
    records_at = seg_dir_at + 15 * 16
    n_records = len(set(types))
    members_at = records_at + n_records * TYPE_RECORD
    records = b''
    for i in range(n_records):
        kind = 4 if kinds is None else kinds[i]
        rec = [0] * 25
        rec[0] = kind | (i << 16)
        rec[1] = members_at if members else -1
        rec[6] = 1 if members else 0
        rec[11] = -1
        rec[13] = -1
        rec[15] = -1
        rec[18] = -1
        rec[21] = -1
        rec[24] = -1
        records += struct.pack('<25i', *rec)
    segs = [(records_at, len(records))] + [(-1, 0)] * 14
    seg_dir = b''.join(struct.pack('<iiii', o, l, -1, 0x0F) for o, l in segs)
    out = header + offsets + seg_dir + records + members
    if size is not None:
        out += b'\0' * (size - len(out))
    return out


def function(args, size=None, info_length=None, ids=True):
    """One function record with `args` parameters, preceded by the records' length, then its
    member id and name."""
    body_size = 24 + 12 * args if size is None else size
    rec = struct.pack('<iiiHHiHH', body_size, -0x7FFFFFF6, 0, 28, 0, 0x401, args, 0)
    rec += struct.pack('<iii', -0x7FFFFFF4, -1, 1) * args
    rec = rec[:body_size] if size is not None else rec
    length = len(rec) if info_length is None else info_length
    out = struct.pack('<i', length) + rec
    if ids:
        out += struct.pack('<ii', 0x60000000, -1)
    return out


def write_typelib_files():
    # The well-formed shape the others break, beside them.
    with open(os.path.join(HERE, '..', 'one_function.tlb'), 'wb') as f:
        f.write(typelib([0], function(2)))
    # Kind 12 is none of the eight kinds a type can have.
    write('typelib_kind_out_of_enum.tlb', typelib([0], function(0), kinds=[12]))
    # The records' length plus their offset overflows 32 bits when the member ids are found.
    write('typelib_member_offset_overflows.tlb',
          typelib([0], function(0, info_length=0x7FFFFFF8)))
    # More types than the file has room for records.
    write('typelib_type_count_past_file.tlb', typelib([0], function(0), count=0xFFFF))
    # A function whose parameters lie before its record.
    write('typelib_params_outside_record.tlb', typelib([0], function(200, size=24)))
    # A system kind past the four there are.
    write('typelib_syskind_out_of_enum.tlb', typelib([0], function(0), syskind=9))
    # Every type shares one record with a function of 2000 parameters: types x functions x
    # parameters grow far past what the file holds.
    shared = typelib([0] * 1200, function(2000), size=135 * 1024)
    write('typelib_shared_records_multiply.tlb', shared)
    # 30000 types, their offsets all naming one record with a function of 1000 parameters.
    write('typelib_type_offsets_multiply.tlb', typelib([0] * 30000, function(1000)))
    write('typelib_truncated_header.tlb', typelib([0], function(1))[:HEADER - 8])


if __name__ == '__main__':
    os.makedirs(HERE, exist_ok=True)
    write_elf_files()
    write_typelib_files()
