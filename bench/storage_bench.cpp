// Saved state storage: preference reads and writes, record encoding and record files.
// Writes include the flush to disk, so they measure the durability cost, not just the code.

#include "platform/storage/nrbf.hpp"
#include "platform/storage/pref_store.hpp"
#include "platform/storage/record_files.hpp"
#include "support/temp_folder.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

// Names, order and value types here match kGunShape entry for entry: five ints, then a bool.
// BM_RecordFileRead reads this record back against that shape and the name "serialized_objects",
// so change them together.
hc::NrbfRecord gun_record() {
    return {"serialized_objects",
            {{"gun_prize_data", 500},
             {"total_bullets_data", 120},
             {"clip_size_data", 12},
             {"damage_data", 10},
             {"gun_range_data", 100},
             {"equipped_or_not", true}}};
}

constexpr hc::NrbfMemberShape kGunShape[] = {
    {"gun_prize_data", hc::NrbfType::Int32}, {"total_bullets_data", hc::NrbfType::Int32},
    {"clip_size_data", hc::NrbfType::Int32}, {"damage_data", hc::NrbfType::Int32},
    {"gun_range_data", hc::NrbfType::Int32}, {"equipped_or_not", hc::NrbfType::Boolean},
};

void BM_PrefGetInt(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it: the store is gone by the time the
    // folder's destructor runs.
    hc::test::TempFolder folder("storage-bench");
    auto store = hc::PrefStore::open(folder.path() / "prefs.sqlite");
    // Fills key0 to key99 outside the timed loop, so the lookup of "key42" finds a stored value
    // (42) among a hundred keys.
    for (int i = 0; i < 100; ++i)
        store->set_int("key" + std::to_string(i), i);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->get_int("key42"));
}
BENCHMARK(BM_PrefGetInt);

void BM_PrefGetStringMissing(benchmark::State& state) {
    hc::test::TempFolder folder("storage-bench");
    // Nothing is set in this new store, so each lookup of "Combo2" takes the path for an absent
    // key.
    auto store = hc::PrefStore::open(folder.path() / "prefs.sqlite");
    for (auto _ : state)
        benchmark::DoNotOptimize(store->get_string("Combo2"));
}
BENCHMARK(BM_PrefGetStringMissing);

void BM_PrefSetInt(benchmark::State& state) {
    hc::test::TempFolder folder("storage-bench");
    auto store = hc::PrefStore::open(folder.path() / "prefs.sqlite");
    // Incremented before each write (1, 2, 3...), so no pass stores the value already there, while
    // the single key keeps the store from growing.
    std::int32_t value = 0;
    for (auto _ : state)
        store->set_int("money", ++value);
}
BENCHMARK(BM_PrefSetInt)->Unit(benchmark::kMicrosecond);

void BM_NrbfWriteGun(benchmark::State& state) {
    const hc::NrbfRecord record = gun_record();
    for (auto _ : state)
        benchmark::DoNotOptimize(hc::nrbf_write(record, hc::kDefaultRecordLibrary));
}
BENCHMARK(BM_NrbfWriteGun);

void BM_NrbfReadGun(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed.
    const auto bytes = hc::nrbf_write(gun_record(), hc::kDefaultRecordLibrary);
    for (auto _ : state)
        benchmark::DoNotOptimize(hc::nrbf_read(bytes));
}
BENCHMARK(BM_NrbfReadGun);

void BM_RecordFileWrite(benchmark::State& state) {
    hc::test::TempFolder folder("storage-bench");
    hc::RecordFiles files(folder.path());
    // Built once, so the loop times the write and not the building of the record. Each pass reuses
    // the name "Pistol".
    const hc::NrbfRecord record = gun_record();
    for (auto _ : state)
        benchmark::DoNotOptimize(files.write("Pistol", record));
}
BENCHMARK(BM_RecordFileWrite)->Unit(benchmark::kMicrosecond);

void BM_RecordFileRead(benchmark::State& state) {
    hc::test::TempFolder folder("storage-bench");
    hc::RecordFiles files(folder.path());
    // The folder starts out new, so this untimed write has to come first to give the loop a record
    // to read.
    files.write("Pistol", gun_record());
    for (auto _ : state)
        benchmark::DoNotOptimize(files.read("Pistol", "serialized_objects", kGunShape));
}
BENCHMARK(BM_RecordFileRead)->Unit(benchmark::kMicrosecond);

} // namespace
