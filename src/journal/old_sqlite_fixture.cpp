// A stand-in libsqlite3.so.0 of SQLite 3.31.1, older than the journal needs: the chart program
// must refuse it before calling anything else in it.
extern "C" int sqlite3_libversion_number() {
  return 3'031'001;
}
