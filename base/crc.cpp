/*
 * Computes a table-driven CRC: PixelChecksum builds the shared table on first use, then feeds each
 * byte through an accumulator.
 */
#include "crc.h"

CRCTable GlobalCRCTable;

void CRCTable::Build(uint32_t newGenerator)
{
    if (generator == newGenerator && generator != 0)
        return;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            bool out = (v & 0x80000000u) != 0;
            v <<= 1;
            if (out)
                v ^= newGenerator;
        }
        entries[i] = v;
    }
    generator = newGenerator;
}

void CRCAccumulator::Update(uint8_t byte)
{
    // The register's top byte, mixed with the input, picks the entry. From register 0, byte 0x01
    // picks entries[1], here 0xFFFFFFFF.
    crc = table.Entry(static_cast<int>(((crc >> 24) ^ byte) & 0xFF)) ^ (crc << 8);
}

uint32_t PixelChecksum(const uint8_t* bytes, size_t count)
{
    GlobalCRCTable.Build(0xFFFFFFFF);
    CRCAccumulator accumulator(GlobalCRCTable);
    for (size_t i = 0; i < count; ++i)
        accumulator.Update(bytes[i]);
    return accumulator.Value();
}
