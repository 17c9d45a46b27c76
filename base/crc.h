#ifndef KVR_CRC_H
#define KVR_CRC_H

#include <cstddef>
#include <cstdint>

// The MSB-first CRC behind image checksums: generator 0xFFFFFFFF, initial
// register 0, no final XOR and no reflection. "abc" gives 0xFFCF4ECE.

class CRCTable {
public:
    // Builds the table for generator unless it is already built for it.
    void Build(uint32_t generator);
    uint32_t Entry(int index) const { return entries[index]; }
    uint32_t Generator() const { return generator; }

private:
    uint32_t entries[256] = {};
    uint32_t generator = 0; // 0: not built
};

extern CRCTable GlobalCRCTable;

class CRCAccumulator {
public:
    explicit CRCAccumulator(const CRCTable& table) : table(table) {}
    void Update(uint8_t byte);
    uint32_t Value() const { return crc; }

private:
    const CRCTable& table;
    uint32_t crc = 0;
};

// The checksum of a pixel buffer, on GlobalCRCTable.
uint32_t PixelChecksum(const uint8_t* bytes, size_t count);

#endif
