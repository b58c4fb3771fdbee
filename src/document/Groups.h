// Groups.h — object groups of a document: the records in GroupList (type 23,
// field n the group number) and the Group number that objects carry.
#pragma once
#include <cstdint>

class TKmd;

// Dissolves group iGroup: its objects lose the number and its record goes.
void DeleteGroupById(TKmd& kmd, int32_t iGroup);
