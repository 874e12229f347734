/*
 * The language is asked for on each call, so the records themselves stay the same for both
 * languages.
 */
#include "game/config/DataBase.h"

#include "game/config/DataMgr.h"

namespace game {

std::string TargetData::GetUnit() const { return DataMgr::IsChinese() ? Unit1 : Unit; }
int64_t TargetData::GetNum() const { return DataMgr::IsChinese() ? Num1 : Num; }
float TargetData::GetTrans() const { return DataMgr::IsChinese() ? Trans1 : Trans; }

}  // namespace game
