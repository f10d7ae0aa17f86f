#include "stored_zip.h"

#include <zlib.h>

#include <cstdint>

namespace btseeker::testing {

namespace {

void put16(std::string &out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string &out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

std::string makeStoredZip(const ZipEntries &entries)
{
    constexpr uint32_t kDosTime = 0, kDosDate = (46u << 9) | (1u << 5) | 1u;  // 2026-01-01
    std::string local;
    std::string central;
    for (const auto &[name, contents] : entries) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef *>(contents.data()), contents.size()));
        const uint32_t offset = static_cast<uint32_t>(local.size());
        const uint32_t size = static_cast<uint32_t>(contents.size());
        put32(local, 0x04034b50);
        for (uint32_t field : {10u, 0u, 0u, kDosTime, kDosDate}) {
            put16(local, field);
        }
        for (uint32_t field : {crc, size, size}) {
            put32(local, field);
        }
        put16(local, static_cast<uint32_t>(name.size()));
        put16(local, 0);
        local += name;
        local += contents;

        put32(central, 0x02014b50);
        for (uint32_t field : {20u, 10u, 0u, 0u, kDosTime, kDosDate}) {
            put16(central, field);
        }
        for (uint32_t field : {crc, size, size}) {
            put32(central, field);
        }
        for (uint32_t field : {static_cast<uint32_t>(name.size()), 0u, 0u, 0u, 0u}) {
            put16(central, field);
        }
        put32(central, 0);
        put32(central, offset);
        central += name;
    }
    std::string zip = local + central;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<uint32_t>(entries.size()));
    put16(zip, static_cast<uint32_t>(entries.size()));
    put32(zip, static_cast<uint32_t>(central.size()));
    put32(zip, static_cast<uint32_t>(local.size()));
    put16(zip, 0);
    return zip;
}

}  // namespace btseeker::testing
