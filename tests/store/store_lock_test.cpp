// The store's lock as the compiler sees it, and the working document's memory
// once its operation has ended.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <type_traits>

#include "scratch.h"
#include "service/operation.h"
#include "store/store.h"

namespace {

// The calls that need the lock cannot be made without a Held.
template <class S>
concept saves_without_the_lock = requires(S& s, const json::value& v) { s.save_data(v); };
template <class S>
concept loads_without_the_lock = requires(S& s) { s.load_data(); };
template <class S>
concept sets_lists_without_the_lock =
    requires(S& s, const json::value& v) { s.set_category_lists(v, v, v); };
static_assert(!saves_without_the_lock<Store>);
static_assert(!loads_without_the_lock<Store>);
static_assert(!sets_lists_without_the_lock<Store>);
// Only locking makes one: it cannot be conjured, copied or built from nothing.
static_assert(!std::is_default_constructible_v<Store::Held>);
static_assert(!std::is_copy_constructible_v<Store::Held>);
static_assert(!std::is_constructible_v<Store::Held, std::unique_lock<std::mutex>>);

TEST(StoreLock, AHeldIsTheStoresOwnLockActuallyTaken) {
  TempFolder a_folder, b_folder;
  Store a(a_folder.path()), b(b_folder.path());
  // A lock handed over must be this store's, and taken.
  EXPECT_THROW(Store::Held(a, std::unique_lock<std::mutex>(a.lock(), std::defer_lock)),
               std::logic_error);
  EXPECT_THROW(Store::Held(a, std::unique_lock<std::mutex>(b.lock())), std::logic_error);
  // Another store's lock opens nothing here.
  Store::Held b_held(b);
  EXPECT_THROW(a.load_data(b_held), std::logic_error);
  EXPECT_THROW(a.save_data(b_held, json::object()), std::logic_error);
  EXPECT_FALSE(std::filesystem::exists(a.data_file()));
  {
    Store::Held a_held(a, std::unique_lock<std::mutex>(a.lock()));
    EXPECT_FALSE(a.lock().try_lock());
  }
  // Released with the Held.
  EXPECT_TRUE(a.lock().try_lock());
  a.lock().unlock();
}

TEST(DocumentArena, AValueKeptPastItsOperationIsReportedInTheSanitizedBuild) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "only a build with AddressSanitizer can see the use";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  Store store(folder.path());
  auto keep_a_value = [&]() -> const json::value* {
    Operation op(store, Body());
    return &op.doc().at("user_name");
  };
  // The next operation has the memory back.
  keep_a_value();
  {
    Operation op(store, Body());
    EXPECT_TRUE(op.doc().at("user_name").is_string());
  }
  EXPECT_DEATH(
      {
        const json::value* kept = keep_a_value();
        std::fprintf(stderr, "%d\n", static_cast<int>(kept->kind()));
      },
      "use-after-poison");
#endif
}

}  // namespace
