/*
 * Forwards a static interface to a single KeyValueStore shared by the whole process. The facade
 * keeps no state of its own, as each call goes through Instance.
 */
#include "engine/store/Store.h"

#include "engine/store/KeyValueStore.h"

// The store is made on the first call and destroyed at exit, where its destructor tries once more
// to save what waits.
KeyValueStore& Store::Instance()
{
    static KeyValueStore store;
    return store;
}

// Without the check, an empty folder joined with c_FileName would give a relative path, and so a
// file in the working directory.
bool Store::Open(const std::filesystem::path& _DataDir)
{
    // An empty folder means the data directory could not be made; Open logs the fallback.
    return Instance().Open(_DataDir.empty() ? std::filesystem::path() : _DataDir / c_FileName);
}

void Store::Close() { Instance().Close(); }
bool Store::IsPersistent() { return Instance().IsPersistent(); }
bool Store::IsReadOnly() { return Instance().IsReadOnly(); }
bool Store::HasKey(const std::string& _Key) { return Instance().HasKey(_Key); }
int Store::GetInt(const std::string& _Key, int _Default) { return Instance().GetInt(_Key, _Default); }
bool Store::SetInt(const std::string& _Key, int _Value) { return Instance().SetInt(_Key, _Value); }
std::string Store::GetString(const std::string& _Key, const std::string& _Default)
{
    return Instance().GetString(_Key, _Default);
}
bool Store::SetString(const std::string& _Key, const std::string& _Value) { return Instance().SetString(_Key, _Value); }
bool Store::DeleteKey(const std::string& _Key) { return Instance().DeleteKey(_Key); }
bool Store::DeleteAll() { return Instance().DeleteAll(); }
bool Store::Flush() { return Instance().Flush(); }

// Uses the same depth counter as KeyValueStore::Batch, so the two kinds can be nested in each
// other.
Store::Batch::Batch() { Instance().BeginBatch(); }
Store::Batch::~Batch() { Instance().EndBatch(); }
