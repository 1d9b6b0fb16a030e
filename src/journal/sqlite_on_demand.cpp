// The chart program's SQLite, loaded when a journal is first opened instead of at every start: a
// run that touches no journal does not pay for mapping the library and binding its symbols, which
// was most of the program's start-up. Each function the journal calls is defined here and goes on
// to the library's own, found with dlsym. Only the `shiheng` program is built with this file; the
// tests and benchmarks link SQLite as usual. A function the journal begins to call needs its line
// below, or the program does not link.
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kLibrary = "libsqlite3.so.0";
// ALTER TABLE DROP COLUMN, in the journal's schema upgrade.
constexpr int kLeastVersion = 3'035'000;

// The library, loaded on the first call; null, with the reason said once, when it cannot be.
void* library() {
  static void* const handle = []() -> void* {
    void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
      std::fprintf(stderr, "shiheng: cannot load SQLite for the journal: %s\n", dlerror());
      return nullptr;
    }
    const auto version = reinterpret_cast<decltype(&sqlite3_libversion_number)>(
        dlsym(h, "sqlite3_libversion_number"));
    const int number = version != nullptr ? version() : 0;
    if (number < kLeastVersion) {
      std::fprintf(stderr, "shiheng: the journal needs SQLite 3.35 or later, and %s is %d.%d.%d\n",
                   kLibrary, number / 1'000'000, number / 1'000 % 1'000, number % 1'000);
      dlclose(h);
      return nullptr;
    }
    return h;
  }();
  return handle;
}

// The library's own function. Every function but sqlite3_open_v2 takes a handle that only a
// successful open gives, so the library is loaded by then; a function missing from a library of
// the right version is a broken installation, not a state to go on from.
template <typename Function>
Function real(const char* name) {
  void* const h = library();
  void* const function = h != nullptr ? dlsym(h, name) : nullptr;
  if (function == nullptr) {
    std::fprintf(stderr, "shiheng: %s has no %s\n", kLibrary, name);
    std::abort();
  }
  return reinterpret_cast<Function>(function);
}

}  // namespace

// Looked up once per function, on its first call.
#define SHIHENG_SQLITE(name)                                     \
  ([] {                                                          \
    static const auto function = real<decltype(&::name)>(#name); \
    return function;                                             \
  }())

extern "C" {

int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
  if (library() == nullptr) {
    *db = nullptr;
    return SQLITE_CANTOPEN;
  }
  return SHIHENG_SQLITE(sqlite3_open_v2)(file, db, flags, vfs);
}
int sqlite3_close_v2(sqlite3* db) {
  return SHIHENG_SQLITE(sqlite3_close_v2)(db);
}
int sqlite3_busy_timeout(sqlite3* db, int ms) {
  return SHIHENG_SQLITE(sqlite3_busy_timeout)(db, ms);
}
int sqlite3_db_readonly(sqlite3* db, const char* name) {
  return SHIHENG_SQLITE(sqlite3_db_readonly)(db, name);
}
int sqlite3_extended_errcode(sqlite3* db) {
  return SHIHENG_SQLITE(sqlite3_extended_errcode)(db);
}
int sqlite3_create_function_v2(sqlite3* db, const char* name, int arguments, int flags, void* data,
                               void (*call)(sqlite3_context*, int, sqlite3_value**),
                               void (*step)(sqlite3_context*, int, sqlite3_value**),
                               void (*final)(sqlite3_context*), void (*destroy)(void*)) {
  return SHIHENG_SQLITE(sqlite3_create_function_v2)(db, name, arguments, flags, data, call, step,
                                                    final, destroy);
}
int sqlite3_value_type(sqlite3_value* value) {
  return SHIHENG_SQLITE(sqlite3_value_type)(value);
}
const unsigned char* sqlite3_value_text(sqlite3_value* value) {
  return SHIHENG_SQLITE(sqlite3_value_text)(value);
}
int sqlite3_value_bytes(sqlite3_value* value) {
  return SHIHENG_SQLITE(sqlite3_value_bytes)(value);
}
void sqlite3_result_text64(sqlite3_context* context, const char* text, sqlite3_uint64 bytes,
                           void (*destroy)(void*), unsigned char encoding) {
  SHIHENG_SQLITE(sqlite3_result_text64)(context, text, bytes, destroy, encoding);
}
void sqlite3_result_null(sqlite3_context* context) {
  SHIHENG_SQLITE(sqlite3_result_null)(context);
}
void sqlite3_result_error_nomem(sqlite3_context* context) {
  SHIHENG_SQLITE(sqlite3_result_error_nomem)(context);
}
const char* sqlite3_errmsg(sqlite3* db) {
  return SHIHENG_SQLITE(sqlite3_errmsg)(db);
}
int sqlite3_system_errno(sqlite3* db) {
  return SHIHENG_SQLITE(sqlite3_system_errno)(db);
}
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                 void* argument, char** error) {
  return SHIHENG_SQLITE(sqlite3_exec)(db, sql, callback, argument, error);
}
void sqlite3_free(void* p) {
  SHIHENG_SQLITE(sqlite3_free)(p);
}
int sqlite3_changes(sqlite3* db) {
  return SHIHENG_SQLITE(sqlite3_changes)(db);
}
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* db) {
  return SHIHENG_SQLITE(sqlite3_last_insert_rowid)(db);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement,
                       const char** tail) {
  return SHIHENG_SQLITE(sqlite3_prepare_v2)(db, sql, bytes, statement, tail);
}
int sqlite3_step(sqlite3_stmt* s) {
  return SHIHENG_SQLITE(sqlite3_step)(s);
}
int sqlite3_reset(sqlite3_stmt* s) {
  return SHIHENG_SQLITE(sqlite3_reset)(s);
}
int sqlite3_finalize(sqlite3_stmt* s) {
  return SHIHENG_SQLITE(sqlite3_finalize)(s);
}
int sqlite3_clear_bindings(sqlite3_stmt* s) {
  return SHIHENG_SQLITE(sqlite3_clear_bindings)(s);
}
int sqlite3_bind_null(sqlite3_stmt* s, int i) {
  return SHIHENG_SQLITE(sqlite3_bind_null)(s, i);
}
int sqlite3_bind_int64(sqlite3_stmt* s, int i, sqlite3_int64 value) {
  return SHIHENG_SQLITE(sqlite3_bind_int64)(s, i, value);
}
int sqlite3_bind_text(sqlite3_stmt* s, int i, const char* text, int bytes, void (*destroy)(void*)) {
  return SHIHENG_SQLITE(sqlite3_bind_text)(s, i, text, bytes, destroy);
}
int sqlite3_bind_text64(sqlite3_stmt* s, int i, const char* text, sqlite3_uint64 bytes,
                        void (*destroy)(void*), unsigned char encoding) {
  return SHIHENG_SQLITE(sqlite3_bind_text64)(s, i, text, bytes, destroy, encoding);
}
int sqlite3_bind_blob(sqlite3_stmt* s, int i, const void* blob, int bytes, void (*destroy)(void*)) {
  return SHIHENG_SQLITE(sqlite3_bind_blob)(s, i, blob, bytes, destroy);
}
int sqlite3_bind_blob64(sqlite3_stmt* s, int i, const void* blob, sqlite3_uint64 bytes,
                        void (*destroy)(void*)) {
  return SHIHENG_SQLITE(sqlite3_bind_blob64)(s, i, blob, bytes, destroy);
}
int sqlite3_column_type(sqlite3_stmt* s, int column) {
  return SHIHENG_SQLITE(sqlite3_column_type)(s, column);
}
int sqlite3_column_int(sqlite3_stmt* s, int column) {
  return SHIHENG_SQLITE(sqlite3_column_int)(s, column);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* s, int column) {
  return SHIHENG_SQLITE(sqlite3_column_int64)(s, column);
}
const unsigned char* sqlite3_column_text(sqlite3_stmt* s, int column) {
  return SHIHENG_SQLITE(sqlite3_column_text)(s, column);
}
const void* sqlite3_column_blob(sqlite3_stmt* s, int column) {
  return SHIHENG_SQLITE(sqlite3_column_blob)(s, column);
}
int sqlite3_column_bytes(sqlite3_stmt* s, int column) {
  return SHIHENG_SQLITE(sqlite3_column_bytes)(s, column);
}

}  // extern "C"
