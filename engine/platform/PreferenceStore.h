#pragma once
// The persistent key-value preference store: the game's saved progress and settings.
//
// A key is a case-sensitive string; its value is a 32-bit integer, a 32-bit float or a string
// of bytes (UTF-8 by convention; quotes, newlines and NULs are kept as they are). A key holds
// one type at a time:
//   - reading a key with another getter than the type it holds returns the reader's default
//     and logs a warning;
//   - writing a key with another setter than the type it holds replaces it with the new type
//     and logs a warning.
// A write takes effect at once for every later read. The store never reports errors to its
// caller: a failure to store is logged and play goes on.
//
// Writes that belong together (a mission's result, a purchase, a settings save) go in a
// batch: the store keeps all of them or none, even when the process is killed in between.
// Every other write is kept on its own.
//
// `PreferenceStore` keeps these rules in one place; an implementation only provides the raw
// storage operations below (`Load`, `Store`, `Erase`, `LoadAll`, `Flush`, and the batch
// hooks `BeginBatch` and `EndBatch`).
// Every operation is main thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Engine;

/// The type a key holds. The numbers are part of the on-disk format of the SQLite store.
enum class PrefType : std::uint8_t { Int = 0, Float = 1, String = 2 };

/// "int", "float" or "string".
std::string_view PrefTypeName(PrefType type);

/// One stored value with its type. The variant's alternatives follow the order of `PrefType`.
struct PrefValue {
  std::variant<std::int32_t, float, std::string> value;

  PrefValue() = default;
  explicit PrefValue(std::int32_t v) : value(v) {}
  explicit PrefValue(float v) : value(v) {}
  explicit PrefValue(std::string v) : value(std::move(v)) {}

  PrefType Type() const { return static_cast<PrefType>(value.index()); }
  /// The value; only valid when `Type()` is the matching type.
  std::int32_t AsInt() const { return std::get<std::int32_t>(value); }
  float AsFloat() const { return std::get<float>(value); }
  const std::string& AsString() const { return std::get<std::string>(value); }

  /// Same type and same value. Floats compare by value, so a NaN never equals anything.
  friend bool operator==(const PrefValue&, const PrefValue&) = default;
};

/// A value as text for listings, in the form a scenario file writes it: `int 42`,
/// `float 0.5` (shortest text that reads back as the same float) or `string "a \"b\"\n"`
/// (double quotes, with `\"`, `\\` and `\n` escapes; other bytes as they are).
std::string FormatPrefValue(const PrefValue& value);

/// The kinds of call a measuring run tells apart (`PreferenceStore::ObserveCalls`): reads
/// (getters, `HasKey`, `Find`, `Entries`), writes (setters, `DeleteKey`), `Save`, and the
/// beginning and end of a batch.
enum class PrefCall : std::uint8_t { Read, Write, Save, Batch };

class PreferenceStore {
 public:
  /// The preference store of `engine`'s platform. Asserts that one was installed.
  static PreferenceStore& Of(const Engine& engine);

  virtual ~PreferenceStore() = default;
  PreferenceStore() = default;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The integer stored under `key`; `defaultValue` when the key is missing or holds
  /// another type (the latter logs a warning).
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The float stored under `key`; `defaultValue` when missing or of another type.
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// The string stored under `key`; `defaultValue` when missing or of another type.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  /// Stores `value` under `key` at once. A key of another type is replaced (with a warning).
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  /// True when `key` holds a value of any type.
  bool HasKey(std::string_view key) const;
  /// Removes `key`; nothing happens when it is missing.
  void DeleteKey(std::string_view key);
  /// Asks the store to make every write so far durable (for the SQLite store: also through a
  /// power loss). Slow compared with a write (it syncs the disk); call it at moments such as
  /// sign-in, sign-out or quit, never once per frame.
  void Save();

  /// Groups the writes made while it lives into one: the disk holds all of them or none.
  /// Reads inside the batch see its writes at once. Batches nest; the outermost one commits
  /// when it ends.
  ///
  ///   { PreferenceStore::Batch batch(store); store.SetInt("a", 1); store.SetInt("b", 2); }
  class Batch {
   public:
    explicit Batch(PreferenceStore& store) : store_(store) { store_.Begin(); }
    ~Batch() { store_.End(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PreferenceStore& store_;
  };

  /// Runs `writes` inside one batch.
  template <typename F>
  void InBatch(F&& writes) {
    Batch batch(*this);
    writes();
  }

  /// The value and type stored under `key`, or nothing. Never logs.
  std::optional<PrefValue> Find(std::string_view key) const;
  /// Every key with its value, sorted by key (byte order). For listings and checks.
  std::vector<std::pair<std::string, PrefValue>> Entries() const;

  /// A measuring run (benchmarks): `observer` hears how long each call above took on the
  /// calling thread, from entry to return. Empty (the default): no call is timed.
  using CallObserver = std::function<void(PrefCall, std::chrono::nanoseconds)>;
  void ObserveCalls(CallObserver observer) { observer_ = std::move(observer); }

 protected:
  /// The raw storage. Implementations apply no type rule; the public operations above do.
  virtual std::optional<PrefValue> Load(std::string_view key) const = 0;
  virtual void Store(std::string_view key, const PrefValue& value) = 0;
  virtual void Erase(std::string_view key) = 0;
  /// Every entry in any order.
  virtual std::vector<std::pair<std::string, PrefValue>> LoadAll() const = 0;
  virtual void Flush() = 0;
  /// The outermost batch begins / ends. A store without transactions ignores them.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}

 private:
  void Begin() {
    Timed timed(*this, PrefCall::Batch);
    if (batchDepth_++ == 0) BeginBatch();
  }
  void End() {
    Timed timed(*this, PrefCall::Batch);
    if (--batchDepth_ == 0) EndBatch();
  }
  int batchDepth_ = 0;
  CallObserver observer_;

  /// Times one call for `observer_`, when there is one.
  class Timed {
   public:
    Timed(const PreferenceStore& store, PrefCall call)
        : observer_(store.observer_ ? &store.observer_ : nullptr), call_(call) {
      if (observer_) start_ = std::chrono::steady_clock::now();
    }
    ~Timed() {
      if (observer_) (*observer_)(call_, std::chrono::steady_clock::now() - start_);
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

   private:
    const CallObserver* observer_;
    PrefCall call_;
    std::chrono::steady_clock::time_point start_;
  };

  void Write(std::string_view key, PrefValue value);
  /// The value under `key` when it holds `wanted`; logs a warning when it holds another type.
  std::optional<PrefValue> Read(std::string_view key, PrefType wanted) const;
};

}  // namespace engine
