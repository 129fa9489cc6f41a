// Parse and write a heavy household document (260 periods of 100 expenses and
// 30 joint transactions each) in both text forms, parse a table of doubles,
// and save and load the heavy document through the store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "store/json_codec.h"
#include "store/store.h"
#include "support/files.h"

namespace {

json::value heavy_document() {
  json::object periods;
  for (int p = 0; p < 260; ++p) {
    json::array expenses;
    for (int i = 0; i < 100; ++i)
      expenses.push_back(
          json::object{{"category", "MISC"},
                       {"reason", "Shop " + std::to_string(i) + " \xE2\x80\x94 weekly"},
                       {"amount", 12.34 + i},
                       {"notes", ""},
                       {"date", "2025-03-05"},
                       {"budget_category", "GROCERIES"},
                       {"paid_with_card", "Visa"},
                       {"is_purchase", true},
                       {"is_topup", false},
                       {"topup_category", ""},
                       {"topup_amount", 0.0}});
    json::array joint;
    for (int i = 0; i < 30; ++i)
      joint.push_back(json::object{{"date", "05/03/2025"},
                                   {"category", "Bills"},
                                   {"reason", "Joint"},
                                   {"amount", 99.5 + i},
                                   {"notes", ""}});
    std::string name = std::to_string(p) + " March 2025 \xE2\x86\x92 4 April 2025";
    periods[name] = json::object{
        {"name", name},
        {"locked", false},
        {"joint_transactions", std::move(joint)},
        {"profiles",
         json::object{{"0", json::object{{"additional_expenses", std::move(expenses)}}}}}};
  }
  return json::object{{"periods", std::move(periods)}, {"goals", json::array()}};
}

const json::value& document() {
  static const json::value doc = heavy_document();
  return doc;
}

// Streamed in pieces, as a save writes it.
void BM_WriteFileForm(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    write_file_form(document(), [&](std::string_view piece) {
      bytes += piece.size();
      benchmark::DoNotOptimize(piece.data());
    });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteFileForm)->Unit(benchmark::kMillisecond);

void BM_WriteAnswerForm(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = write_answer_form(document());
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteAnswerForm)->Unit(benchmark::kMillisecond);

void BM_ParseIntoArena(benchmark::State& state) {
  const std::string text = write_file_form(document());
  for (auto _ : state) {
    json::monotonic_resource arena;
    auto v = parse_json(text, json::storage_ptr(&arena));
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseIntoArena)->Unit(benchmark::kMillisecond);

// The answer of GET /api/data: a document as a load gives it (parsed into an
// arena), written compactly with sorted keys.
void BM_AnswerFormOfLoaded(benchmark::State& state) {
  const std::string text = write_file_form(document());
  json::monotonic_resource arena;
  auto loaded = parse_json(text, json::storage_ptr(&arena));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string answer = write_answer_form(*loaded, text.size() / 5 * 3);
    bytes = answer.size();
    benchmark::DoNotOptimize(answer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_AnswerFormOfLoaded)->Unit(benchmark::kMillisecond);

// Documents of nothing but doubles: amounts of two decimals (Arg 2), or the
// worst case of seventeen significant digits (Arg 17).
void BM_ParseDoubles(benchmark::State& state) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> amounts(-1e6, 1e6);
  json::array numbers;
  for (int i = 0; i < 200000; ++i) {
    double d = amounts(rng);
    numbers.push_back(state.range(0) == 2 ? std::round(d * 100) / 100 : d);
  }
  const std::string text = write_file_form(numbers);
  for (auto _ : state) {
    json::monotonic_resource arena;
    auto v = parse_json(text, json::storage_ptr(&arena));
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDoubles)->Arg(2)->Arg(17)->Unit(benchmark::kMillisecond);

// A folder of its own under the temporary folder, holding the heavy document.
class StoreFolder {
 public:
  StoreFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    store_ = std::make_unique<Store>(path_);
    store_->save_data(Store::Held(*store_), document());
  }
  ~StoreFolder() {
    store_.reset();
    remove_folder(path_);
  }
  Store& store() { return *store_; }

 private:
  std::filesystem::path path_;
  std::unique_ptr<Store> store_;
};

// One changing operation's file work: the whole file replaced durably.
void BM_StoreSave(benchmark::State& state) {
  StoreFolder folder;
  Store::Held held(folder.store());
  for (auto _ : state) folder.store().save_data(held, document());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.store().size_hint()));
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond);

// One operation's load into the store's reused arena.
void BM_StoreLoad(benchmark::State& state) {
  StoreFolder folder;
  Store::Held held(folder.store());
  for (auto _ : state) {
    std::span<unsigned char> memory = folder.store().document_arena(held);
    json::monotonic_resource arena(memory.data(), memory.size());
    json::object doc = folder.store().load_data(held, json::storage_ptr(&arena));
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.store().size_hint()));
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);

}  // namespace
