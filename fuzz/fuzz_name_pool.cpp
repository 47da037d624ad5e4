// The bytes as the bots' name pool, read both ways the game can read it, then drawn from; and as the
// files and texts util's JSON helpers read.
#include "engine/assets/Resources.h"
#include "fuzz/FuzzSupport.h"
#include "util/JsonHelper.h"
#include "util/PseudoPool.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A record of the kind the helpers save: numbers of both kinds, a list. Named, not anonymous, so that
// its unused writer is not a warning.
namespace FuzzRecords
{
struct Score
{
    std::string label;
    int points = 0;
    std::vector<float> splits;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Score, label, points, splits)
} // namespace FuzzRecords

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _Data, size_t _Size)
{
    using CustomPackages::JsonHelper;
    using CustomPackages::PseudoPool;
    const std::filesystem::path file = FuzzAssets() / "resources" / (std::string(PseudoPool::c_DefaultPoolPath) + ".json");
    WriteBytes(file, _Data, _Size);

    if (const std::optional<PseudoPool> pool = Resources::Load<PseudoPool>(PseudoPool::c_DefaultPoolPath))
    {
        (void)pool->GetRandomString(1, -1);
        (void)pool->GetRandomString(2, 12);
    }
    PseudoPool pool;
    PseudoPool::LoadFromFile(file.string(), pool);
    for (const std::string& name : pool._strings)
        (void)PseudoPool::Fits(name, 1, 16);

    const std::string text(reinterpret_cast<const char*>(_Data), _Size);
    (void)JsonHelper::LoadArray<std::string>(file.string());
    (void)JsonHelper::Load<std::vector<std::string>>(file.string());
    (void)JsonHelper::FromJsonArray<std::string>(text);
    (void)JsonHelper::FromJsonArrayWithWrapper<std::string>(text);
    (void)JsonHelper::Load<FuzzRecords::Score>(file.string());
    (void)JsonHelper::FromJsonArray<FuzzRecords::Score>(text);
    (void)JsonHelper::FromJsonArray<int>(text);
    return 0;
}
