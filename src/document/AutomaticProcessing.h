// AutomaticProcessing.h — set while the national geodata chain runs: opening an older map then asks nothing.
#pragma once


inline bool AutomaticProcessing = false;
