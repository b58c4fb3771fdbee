#!/usr/bin/env python3
"""Writes the table of Windows time zones, territories and IANA zones.

Reads the CLDR windowsZones mapping (version 41 in Debian's unicode-cldr-core) and writes
one row per mapZone entry in the file's order: the default territory 001
becomes "1", and of several IANA zones in one entry only the first is kept.
The table is checked in; run this only to take a newer mapping.

Usage: scripts/make-time-zones.py [windowsZones.xml] [src/foundation/TimeZoneTable.inc]
"""
import sys
import xml.etree.ElementTree as ET

source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/cldr/common/supplemental/windowsZones.xml"
target = sys.argv[2] if len(sys.argv) > 2 else "src/foundation/TimeZoneTable.inc"

root = ET.parse(source).getroot()
rows = []
for z in root.iter("mapZone"):
    territory = z.get("territory")
    rows.append((z.get("other"), "1" if territory == "001" else territory, z.get("type").split()[0]))

with open(target, "w", encoding="ascii", newline="\n") as out:
    out.write("// Made by scripts/make-time-zones.py from CLDR 41 windowsZones.xml; do not edit.\n")
    for name, territory, zone in rows:
        out.write('{"%s", "%s", "%s"},\n' % (name, territory, zone))
print("%d rows, %d zones" % (len(rows), len({r[0] for r in rows})))
