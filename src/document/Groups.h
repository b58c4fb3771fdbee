// Groups.h — object groups of a document: the records in GroupList (type 23,
// field n the group number) and the Group number that objects carry.
#pragma once
#include <cstdint>
#include <QString>


class TKmd;

// Dissolves group iGroup: its objects lose the number and its record goes.
void DeleteGroupById(TKmd& kmd, int32_t iGroup);

namespace Groups {

// Group numbers are 16-bit in the object index.
constexpr int32_t MaxGroupNumber = 32767;

// The smallest number from 1 that no record holds; 0 when all are taken.
int32_t GetNextFreeGroupIndex(const TKmd& kmd);
// The selected objects that are in a group already.
uint32_t GroupedSelectedCount(TKmd& kmd);
// A group name as stored: trimmed, without control characters (a TAB would
// add fields to the record).
QString CleanName(const QString& name);
// The record of that name exists (exact comparison).
bool NameExists(const TKmd& kmd, const QString& name);
// Puts every selected object into group number under name, and stores the record.
void GroupSelected(TKmd& kmd, const QString& name, int32_t number);
// Dissolves the whole groups of the selected objects; their number of groups.
uint32_t UngroupSelected(TKmd& kmd);
// Selects the objects of group iGroup instead of the selection; their count.
uint32_t SelectGroup(TKmd& kmd, int32_t iGroup);
// The name of group iGroup, empty when it has no record.
QString GroupName(const TKmd& kmd, int32_t iGroup);

}
