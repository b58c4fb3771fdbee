#!/usr/bin/env python3
"""Writes the built-in grid rows, the shipped EPSG code list and the grid oracle
fixture from the EPSG data of PROJ (Debian proj-bin and proj-data).

    python3 scripts/make-grid-rows.py [--proj-db /usr/share/proj/proj.db]

Writes:
    src/coords/CooSysGridRows.cpp          the rows in fill order (checked in)
    data/System/CooSys/EPSG.txt            code;name;area of every projected and
                                           geographic EPSG system
    tests/fixtures/coords/grid-oracle.txt  three points per coded row, projected
                                           by cs2cs from the code's base system

The fill order, group names, zone names, codes and datums are ours; what a row
does not fix itself (transverse Mercator and Lambert parameters, EPSG names,
areas of use) is read from proj.db by the row's code. Those values are from
the EPSG Dataset, (c) IOGP, https://epsg.org, as PROJ ships it.
"""
import argparse
from fractions import Fraction
import math
import os
import re
import sqlite3
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The groups in fill order: id, number, name, datum of most rows, projection of
# most rows (None: transverse Mercator), rows (key, zone name, code, datum,
# projection; None where the group's). None in place of the rows: generated.
GROUPS = [
    ('GRID_UNDEFINED', 1, None, 'DATUM_UNDEFINED', 'NONE_PROJECTION', [
        (1000, '', 0, None, None),
    ]),
    ('ALBANIA_GRID', 35, 'Albania', 'ALBANIAN1987', None, [
        (35001, 'Albanian 1987 / Gauss-Kruger zone 4', 2462, None, None),
        (35002, 'Albanian TM 2010', 6870, 'ETRS89', None),
    ]),
    ('AUSTRALIA_GRID', 20, 'Australia', 'GDA2020', None, [
        (20001, 'GDA94 / MGA zone 48', 28348, 'GDA94', None),
        (20002, 'GDA94 / MGA zone 49', 28349, 'GDA94', None),
        (20003, 'GDA94 / MGA zone 50', 28350, 'GDA94', None),
        (20004, 'GDA94 / MGA zone 51', 28351, 'GDA94', None),
        (20005, 'GDA94 / MGA zone 52', 28352, 'GDA94', None),
        (20006, 'GDA94 / MGA zone 53', 28353, 'GDA94', None),
        (20007, 'GDA94 / MGA zone 54', 28354, 'GDA94', None),
        (20008, 'GDA94 / MGA zone 55', 28355, 'GDA94', None),
        (20009, 'GDA94 / MGA zone 56', 28356, 'GDA94', None),
        (20010, 'GDA94 / MGA zone 57', 28357, 'GDA94', None),
        (20011, 'GDA94 / MGA zone 58', 28358, 'GDA94', None),
        (20012, 'GDA94 / Geoscience Australia Lambert', 3112, 'GDA94', 'LAMBERT_CONFORMAL_CONIC'),
        (20013, 'GDA2020 / MGA 2020 zone 46', 7846, None, None),
        (20014, 'GDA2020 / MGA 2020 zone 47', 7847, None, None),
        (20015, 'GDA2020 / MGA 2020 zone 48', 7848, None, None),
        (20016, 'GDA2020 / MGA 2020 zone 49', 7849, None, None),
        (20017, 'GDA2020 / MGA 2020 zone 50', 7850, None, None),
        (20018, 'GDA2020 / MGA 2020 zone 51', 7851, None, None),
        (20019, 'GDA2020 / MGA 2020 zone 52', 7852, None, None),
        (20020, 'GDA2020 / MGA 2020 zone 53', 7853, None, None),
        (20021, 'GDA2020 / MGA 2020 zone 54', 7854, None, None),
        (20022, 'GDA2020 / MGA 2020 zone 55', 7855, None, None),
        (20023, 'GDA2020 / MGA 2020 zone 56', 7856, None, None),
        (20024, 'GDA2020 / MGA 2020 zone 57', 7857, None, None),
        (20025, 'GDA2020 / MGA 2020 zone 58', 7858, None, None),
        (20026, 'GDA2020 / MGA 2020 zone 59', 7859, None, None),
    ]),
    ('AUSTRIA_GRID', 3, 'Austria Bundesmeldenetz MGI', 'MGI', None, [
        (3028, 'Austria GK M28', 31257, None, None),
        (3031, 'Austria GK M31', 31258, None, None),
        (3034, 'Austria GK M34', 31259, None, None),
        (3035, 'Austria GK West', 31254, None, None),
        (3036, 'Austria GK Central', 31255, None, None),
        (3038, 'Austria GK East', 31256, None, None),
    ]),
    ('BELGISH_GRID_LAMBERT', 4, 'Belgium', 'BE_ETRS', 'LAMBERT_CONFORMAL_CONIC', [
        (4001, 'Belge Lambert 1972', 31370, 'BD72', None),
        (4002, 'Lambert 2005', 3447, None, None),
        (4003, 'Lambert 2008', 3812, None, None),
    ]),
    ('BOSNIA_GRID', 36, 'Bosnia and Herzegovina', 'ETRS89', None, [
        (36001, 'UTM Zone 33N', 25833, None, None),
        (36002, 'UTM Zone 34N', 25834, None, None),
    ]),
    ('BRAZIL_GRID', 52, 'Brazil', 'BR_CORREGO_ALEGRE_BRAZIL', None, [
        (52001, 'UTM Córrego Alegre (Fuso 18)', 0, None, None),
        (52002, 'UTM Córrego Alegre (Fuso 19)', 0, None, None),
        (52003, 'UTM Córrego Alegre (Fuso 20)', 0, None, None),
        (52004, 'UTM Córrego Alegre (Fuso 21)', 22521, None, None),
        (52005, 'UTM Córrego Alegre (Fuso 22)', 22522, None, None),
        (52006, 'UTM Córrego Alegre (Fuso 23)', 22523, None, None),
        (52007, 'UTM Córrego Alegre (Fuso 24)', 22524, None, None),
        (52008, 'UTM Córrego Alegre (Fuso 25)', 22525, None, None),
        (52009, 'UTM SAD 69 (Fuso 18)', 0, 'BR_SAD96', None),
        (52010, 'UTM SAD 69 (Fuso 19)', 0, 'BR_SAD96', None),
        (52011, 'UTM SAD 69 (Fuso 20)', 0, 'BR_SAD96', None),
        (52012, 'UTM SAD 69 (Fuso 21)', 0, 'BR_SAD96', None),
        (52013, 'UTM SAD 69 (Fuso 22)', 0, 'BR_SAD96', None),
        (52014, 'UTM SAD 69 (Fuso 23)', 0, 'BR_SAD96', None),
        (52015, 'UTM SAD 69 (Fuso 24)', 0, 'BR_SAD96', None),
        (52016, 'UTM SAD 69 (Fuso 25)', 0, 'BR_SAD96', None),
        (52017, 'SIRGAS (Fuso 18)', 31978, 'BR_SIRGAS2000', None),
        (52018, 'SIRGAS (Fuso 19)', 31979, 'BR_SIRGAS2000', None),
        (52019, 'SIRGAS (Fuso 20)', 31980, 'BR_SIRGAS2000', None),
        (52020, 'SIRGAS (Fuso 21)', 31981, 'BR_SIRGAS2000', None),
        (52021, 'SIRGAS (Fuso 22)', 31982, 'BR_SIRGAS2000', None),
        (52022, 'SIRGAS (Fuso 23)', 31983, 'BR_SIRGAS2000', None),
        (52023, 'SIRGAS (Fuso 24)', 31984, 'BR_SIRGAS2000', None),
        (52024, 'SIRGAS (Fuso 25)', 31985, 'BR_SIRGAS2000', None),
    ]),
    ('BRITISH_GRID', 5, 'British National Grid', 'OSGB_1936', None, [
        (5000, '', 27700, None, None),
    ]),
    ('BULGARIA_GRID', 37, 'Bulgaria', 'ETRS89', None, [
        (37001, 'UTM Zone 34N', 25834, None, None),
        (37002, 'UTM Zone 35N', 25835, None, None),
    ]),
    ('BURKINAFASO_GRID', 57, 'Burkina Faso Adindan UTM Zone 30', 'BURKINAFASO_DATUM', None, [
        (57000, '', 2041, None, None),
    ]),
    ('CANADA_GRID', 70, 'Canada', 'CANADA_NAD83', None, [
        (70001, 'NAD27(76)', 2019, 'CANADA_NAD76', None),
        (70002, 'NAD83(CSRS) / MTM zone 3', 2945, None, None),
        (70003, 'NAD83(CSRS) / MTM zone 4', 2946, None, None),
        (70004, 'NAD83(CSRS) / MTM zone 5', 2947, None, None),
        (70005, 'NAD83(CSRS) / MTM zone 6', 2948, None, None),
        (70006, 'NAD83(CSRS) / MTM zone 7', 2949, None, None),
        (70007, 'NAD83(CSRS) / MTM zone 8', 2950, None, None),
        (70008, 'NAD83(CSRS) / MTM zone 9', 2951, None, None),
        (70009, 'NAD83(CSRS) / MTM zone 10', 2952, None, None),
    ]),
    ('CROATIA_GRID', 31, 'Croatia', 'HR_HDKS_CROATIA', None, [
        (31005, 'Zone 5, 15° E', 8677, None, None),
        (31006, 'Zone 6, 18° E', 8678, None, None),
        (31007, 'HR_ETRS89/TM', 3765, 'HTRS96_CROATIA', None),
    ]),
    ('CYPRUS_GRID', 32, 'Cyprus', 'CY_ED50', None, [
        (32000, '', 23033, None, None),
    ]),
    ('CZECH_GRID', 46, 'Czech Republic', 'CZ_S_JTSK', 'CZECH_KROVAK', [
        (46001, 'S-JTSK / KROVAK', 5514, None, None),
        (46002, 'S-42/83', 3835, 'CZ_S_42_83', 'TRANSVERSE_MERCATOR'),
    ]),
    ('DANISH_GRID', 21, 'Denmark', 'DK_ED50', None, [
        (21001, 'UTM zone 32, ED50', 23032, None, None),
        (21002, 'UTM zone 33, ED50', 23033, None, None),
        (21003, 'UTM zone 32, ETRS89', 25832, 'ETRS89', None),
        (21004, 'UTM zone 33, ETRS89', 25833, 'ETRS89', None),
    ]),
    ('ESTONIA_GRID', 27, 'Estonia EST97 / EST_LAMB', 'ESTONIA_DATUM', 'LAMBERT_CONFORMAL_CONIC', [
        (27000, '', 3301, None, None),
    ]),
    ('European_Grid_LAEA', 72, 'European Grid LAEA (Lambert Azimuthal Equal Area)', 'ETRS89', 'LMABERT_AZIMUTHAL_EQUAL_AREA', [
        (72000, '', 3035, None, None),
    ]),
    ('FINNISH_GRID', 6, 'Finland', 'ETRS89', None, [
        (6001, 'KKJ Zone 1', 2391, 'KKJ', None),
        (6002, 'KKJ Zone 2', 2392, 'KKJ', None),
        (6003, 'KKJ Zone 3', 2393, 'KKJ', None),
        (6004, 'KKJ Zone 4', 2394, 'KKJ', None),
        (6032, 'KKJ Zone 5', 3387, 'KKJ', None),
        (6005, 'TM35FIN', 3067, None, None),
        (6006, 'ETRS89 / GK19FIN', 3873, None, None),
        (6007, 'ETRS89 / GK20FIN', 3874, None, None),
        (6008, 'ETRS89 / GK21FIN', 3875, None, None),
        (6009, 'ETRS89 / GK22FIN', 3876, None, None),
        (6010, 'ETRS89 / GK23FIN', 3877, None, None),
        (6011, 'ETRS89 / GK24FIN', 3878, None, None),
        (6012, 'ETRS89 / GK25FIN', 3879, None, None),
        (6013, 'ETRS89 / GK26FIN', 3880, None, None),
        (6014, 'ETRS89 / GK27FIN', 3881, None, None),
        (6015, 'ETRS89 / GK28FIN', 3882, None, None),
        (6016, 'ETRS89 / GK29FIN', 3883, None, None),
        (6017, 'ETRS89 / GK30FIN', 3884, None, None),
        (6018, 'ETRS89 / GK31FIN', 3885, None, None),
        (6019, 'ETRS89 / ETRS-GK19FIN', 3126, None, None),
        (6020, 'ETRS89 / ETRS-GK20FIN', 3127, None, None),
        (6021, 'ETRS89 / ETRS-GK21FIN', 3128, None, None),
        (6022, 'ETRS89 / ETRS-GK22FIN', 3129, None, None),
        (6023, 'ETRS89 / ETRS-GK23FIN', 3130, None, None),
        (6024, 'ETRS89 / ETRS-GK24FIN', 3131, None, None),
        (6025, 'ETRS89 / ETRS-GK25FIN', 3132, None, None),
        (6026, 'ETRS89 / ETRS-GK26FIN', 3133, None, None),
        (6027, 'ETRS89 / ETRS-GK27FIN', 3134, None, None),
        (6028, 'ETRS89 / ETRS-GK28FIN', 3135, None, None),
        (6029, 'ETRS89 / ETRS-GK29FIN', 3136, None, None),
        (6030, 'ETRS89 / ETRS-GK30FIN', 3137, None, None),
        (6031, 'ETRS89 / ETRS-GK31FIN', 3138, None, None),
    ]),
    ('FRENCH_GRID', 7, 'France Lambert', 'RGF93', 'LAMBERT_CONFORMAL_CONIC', [
        (7001, 'Zone 1', 27591, 'NTF', 'LAMBERT_FRANCE'),
        (7002, 'Zone 1 carto', 27581, 'NTF', 'LAMBERT_FRANCE'),
        (7003, 'Zone 2', 27592, 'NTF', 'LAMBERT_FRANCE'),
        (7004, 'Zone 2 carto, Zone 2 étendue', 27572, 'NTF', 'LAMBERT_FRANCE'),
        (7005, 'Zone 3', 27593, 'NTF', 'LAMBERT_FRANCE'),
        (7006, 'Zone 3 carto', 27583, 'NTF', 'LAMBERT_FRANCE'),
        (7007, 'Zone 4', 27594, 'NTF', 'LAMBERT_FRANCE'),
        (7008, 'Zone 4 carto', 27584, 'NTF', 'LAMBERT_FRANCE'),
        (7009, 'RGF93 / LAMB93', 2154, None, None),
        (7010, 'Numéro de zone 1 (CC42)', 3942, None, None),
        (7011, 'Numéro de zone 2 (CC43)', 3943, None, None),
        (7012, 'Numéro de zone 3 (CC44)', 3944, None, None),
        (7013, 'Numéro de zone 4 (CC45)', 3945, None, None),
        (7014, 'Numéro de zone 5 (CC46)', 3946, None, None),
        (7015, 'Numéro de zone 6 (CC47)', 3947, None, None),
        (7016, 'Numéro de zone 7 (CC48)', 3948, None, None),
        (7017, 'Numéro de zone 8 (CC49)', 3949, None, None),
        (7018, 'Numéro de zone 9 (CC50)', 3950, None, None),
    ]),
    ('GABON_GRID', 51, 'Gabon TM', 'GABON_DATUM', None, [
        (51000, 'Gabon TM', 5223, None, None),
    ]),
    ('GERMAN_GRID', 8, 'Germany', 'ETRS89', None, [
        (8002, 'DHDN, Gauss-Krüger, Zone 2', 31466, 'POTSDAM', None),
        (8003, 'DHDN, Gauss-Krüger Zone 3', 31467, 'POTSDAM', None),
        (8004, 'DHDN, Gauss-Krüger Zone 4', 31468, 'POTSDAM', None),
        (8005, 'DHDN, Gauss-Krüger Zone 5', 31469, 'POTSDAM', None),
        (8006, 'ETRS89 Zone 31N', 25831, None, None),
        (8007, 'ETRS89 Zone 32N', 25832, None, None),
        (8008, 'ETRS89 Zone 33N', 25833, None, None),
        (8009, 'ETRS89 Zone 32N 7Stellen', 0, None, None),
        (8010, 'ETRS89 Zone 33N 7Stellen', 0, None, None),
        (8011, 'ETRS89 Zone 32N 8Stellen', 4647, None, None),
        (8012, 'ETRS89 Zone 33N 8Stellen', 5650, None, None),
        (8013, 'DHDN / Soldner Berlin 3068:15869', 3068, 'DEUTSCHES_HAUPTDREIECKSNETZ_15869', 'CASSINI_SOLDNER'),
        (8014, 'DHDN / Soldner Berlin 3068:1777', 3068, 'DEUTSCHES_HAUPTDREIECKSNETZ_1777', 'CASSINI_SOLDNER'),
    ]),
    ('GOOGLE_MERCATOR', 56, 'Google Mercator', 'WGS84_GOOGLE', 'SPHERICAL_MERCATOR', [
        (56000, '', 900913, None, None),
    ]),
    ('GREEK_GRID', 29, 'Greek Grid EGSA87 (Elliniko Geodetiko Systema Anaforas 1987)', 'GREEK_DATUM', None, [
        (29000, '', 2100, None, None),
    ]),
    ('HONGKONG_GRID', 61, 'Hong Kong 1980 Grid System', 'HONGKONG_1980', None, [
        (61000, '', 2326, None, None),
    ]),
    ('HUNGARY_GRID', 49, 'Hungarian HD72 / EOV', 'HD_1972', 'HUNGARIAN_OBLIQUE_MERCATOR', [
        (49000, '', 23700, None, None),
    ]),
    ('ICELAND_GRID', 38, 'Iceland UTM HJ1955', 'ETRS89', None, [
        (38001, 'Zone 26N', 3054, 'IS_HJ1955', None),
        (38002, 'Zone 27N', 3055, 'IS_HJ1955', None),
        (38003, 'Zone 28N', 3056, 'IS_HJ1955', None),
        (38004, 'ISN93 / Lambert 1993', 3057, 'ISN93', 'LAMBERT_CONFORMAL_CONIC'),
    ]),
    ('IRISH_GRID', 9, 'Irish National Grid', 'TM65', None, [
        (9001, 'TM65', 29902, None, None),
        (9002, 'TM75', 29903, 'IR_TM75', None),
        (9003, 'Irish Transverse Mercator (ITM)', 2157, 'IR_IRENET95', None),
    ]),
    ('ISRAEL_GRID', 53, 'Israeli Transverse Mercator Grid', 'ISRAEL_NEW_DATUM', None, [
        (53000, '', 2039, None, None),
    ]),
    ('ITALY_GRID', 16, 'Italy', 'IT_RDN2008', None, [
        (16001, 'Gauss Boaga, Roma 1940, Fuso Ovest ', 3003, 'ROMA1940', None),
        (16002, 'Gauss Boaga, Roma 1940, Fuso Est', 3004, 'ROMA1940', None),
        (16003, 'UTM Zone 31 N, ED50', 23031, 'ED50', None),
        (16004, 'UTM Zone 32 N, ED50', 23032, 'ED50', None),
        (16005, 'UTM Zone 33 N, ED50', 23033, 'ED50', None),
        (16006, 'UTM Zone 34 N, ED50', 23034, 'ED50', None),
        (16007, 'UTM Zone 32 N, ETRS89', 25832, 'ETRS89', None),
        (16008, 'UTM Zone 33 N, ETRS89', 25833, 'ETRS89', None),
        (16009, 'RDN2008 / TM32', 6707, None, None),
        (16010, 'RDN2008 / TM33', 6708, None, None),
        (16011, 'RDN2008 / Italy zone', 6875, None, None),
        (16012, 'RDN2008 / Zone 12', 6876, None, None),
        (16013, 'Monte Mario / Italy zone 1', 3003, 'MONTE_MARIO', None),
        (16014, 'Monte Mario / Italy zone 2', 3004, 'MONTE_MARIO', None),
        (16015, 'RDN2008 / UTM zone 32N', 7791, None, None),
        (16016, 'RDN2008 / UTM zone 33N', 7792, None, None),
    ]),
    ('JAPAN_GRID', 11, 'Japan', 'JGD2011', None, [
        (11040, 'JGD2011 / Japan Plane Rectangular CS I', 6669, None, None),
        (11041, 'JGD2011 / Japan Plane Rectangular CS II', 6670, None, None),
        (11042, 'JGD2011 / Japan Plane Rectangular CS III', 6671, None, None),
        (11043, 'JGD2011 / Japan Plane Rectangular CS IV', 6672, None, None),
        (11044, 'JGD2011 / Japan Plane Rectangular CS V', 6673, None, None),
        (11045, 'JGD2011 / Japan Plane Rectangular CS VI', 6674, None, None),
        (11046, 'JGD2011 / Japan Plane Rectangular CS VII', 6675, None, None),
        (11047, 'JGD2011 / Japan Plane Rectangular CS VIII', 6676, None, None),
        (11048, 'JGD2011 / Japan Plane Rectangular CS IX', 6677, None, None),
        (11049, 'JGD2011 / Japan Plane Rectangular CS X', 6678, None, None),
        (11050, 'JGD2011 / Japan Plane Rectangular CS XI', 6679, None, None),
        (11051, 'JGD2011 / Japan Plane Rectangular CS XII', 6680, None, None),
        (11052, 'JGD2011 / Japan Plane Rectangular CS XIII', 6681, None, None),
        (11053, 'JGD2011 / Japan Plane Rectangular CS XIV', 6682, None, None),
        (11054, 'JGD2011 / Japan Plane Rectangular CS XV', 6683, None, None),
        (11055, 'JGD2011 / Japan Plane Rectangular CS XVI', 6684, None, None),
        (11056, 'JGD2011 / Japan Plane Rectangular CS XVII', 6685, None, None),
        (11057, 'JGD2011 / Japan Plane Rectangular CS XVIII', 6686, None, None),
        (11058, 'JGD2011 / Japan Plane Rectangular CS XIX', 6687, None, None),
        (11020, 'JGD2000 / Japan Plane Rectangular CS I', 2443, 'JGD2000', None),
        (11021, 'JGD2000 / Japan Plane Rectangular CS II', 2444, 'JGD2000', None),
        (11022, 'JGD2000 / Japan Plane Rectangular CS III', 2445, 'JGD2000', None),
        (11023, 'JGD2000 / Japan Plane Rectangular CS IV', 2446, 'JGD2000', None),
        (11024, 'JGD2000 / Japan Plane Rectangular CS V', 2447, 'JGD2000', None),
        (11025, 'JGD2000 / Japan Plane Rectangular CS VI', 2448, 'JGD2000', None),
        (11026, 'JGD2000 / Japan Plane Rectangular CS VII', 2449, 'JGD2000', None),
        (11027, 'JGD2000 / Japan Plane Rectangular CS VIII', 2450, 'JGD2000', None),
        (11028, 'JGD2000 / Japan Plane Rectangular CS IX', 2451, 'JGD2000', None),
        (11029, 'JGD2000 / Japan Plane Rectangular CS X', 2452, 'JGD2000', None),
        (11030, 'JGD2000 / Japan Plane Rectangular CS XI', 2453, 'JGD2000', None),
        (11031, 'JGD2000 / Japan Plane Rectangular CS XII', 2454, 'JGD2000', None),
        (11032, 'JGD2000 / Japan Plane Rectangular CS XIII', 2455, 'JGD2000', None),
        (11033, 'JGD2000 / Japan Plane Rectangular CS XIV', 2456, 'JGD2000', None),
        (11034, 'JGD2000 / Japan Plane Rectangular CS XV', 2457, 'JGD2000', None),
        (11035, 'JGD2000 / Japan Plane Rectangular CS XVI', 2458, 'JGD2000', None),
        (11036, 'JGD2000 / Japan Plane Rectangular CS XVII', 2459, 'JGD2000', None),
        (11037, 'JGD2000 / Japan Plane Rectangular CS XVIII', 2460, 'JGD2000', None),
        (11039, 'JGD2000 / Japan Plane Rectangular CS XIX', 2461, 'JGD2000', None),
        (11001, 'Tokio Zone 1', 30161, 'TOKYO', None),
        (11002, 'Tokio Zone 2', 30162, 'TOKYO', None),
        (11003, 'Tokio Zone 3', 30163, 'TOKYO', None),
        (11004, 'Tokio Zone 4', 30164, 'TOKYO', None),
        (11005, 'Tokio Zone 5', 30165, 'TOKYO', None),
        (11006, 'Tokio Zone 6', 30166, 'TOKYO', None),
        (11007, 'Tokio Zone 7', 30167, 'TOKYO', None),
        (11008, 'Tokio Zone 8', 30168, 'TOKYO', None),
        (11009, 'Tokio Zone 9', 30169, 'TOKYO', None),
        (11010, 'Tokio Zone 10', 30170, 'TOKYO', None),
        (11011, 'Tokio Zone 11', 30171, 'TOKYO', None),
        (11012, 'Tokyo Zone 12', 30172, 'TOKYO', None),
        (11013, 'Tokio Zone 13', 30173, 'TOKYO', None),
        (11014, 'Tokio Zone 14', 30174, 'TOKYO', None),
        (11015, 'Tokio Zone 15', 30175, 'TOKYO', None),
        (11016, 'Tokio Zone 16', 30176, 'TOKYO', None),
        (11017, 'Tokio Zone 17', 30177, 'TOKYO', None),
        (11018, 'Tokio Zone 18', 30178, 'TOKYO', None),
        (11019, 'Tokio Zone 19', 30179, 'TOKYO', None),
    ]),
    ('KENYA_TANZANIA_GRID', 68, 'Kenya and Tanzania Arc 1960 / UTM zone 37S', 'ARC1960', None, [
        (68000, '', 21037, None, None),
    ]),
    ('KOSOVO_GRID', 67, 'Kosovo', 'ETRS89', None, [
        (67000, 'Kosova Gaus-Krigerova Projekcija', 9141, None, None),
    ]),
    ('LATVIA_GRID', 28, 'Latvia', 'LATVIA_DATUM', None, [
        (28000, 'LKS-92', 3059, None, None),
    ]),
    ('LITHUANIA_GRID', 26, 'Lithuania', 'LITHUANIA_DATUM', None, [
        (26000, 'LKS94', 3346, None, None),
    ]),
    ('LUXEMBOURG_GRID', 33, 'Luxembourg', 'LUREF', None, [
        (33001, 'LUREF', 2169, None, None),
        (33002, 'ED 50', 23031, 'ED50', None),
    ]),
    ('MALAYSIA_GRID', 54, 'Malaysia', 'GDM2000_PENINSULAR_MALAYSIA', 'MALAYSIA_OBLIQUE_MERCATOR', [
        (54001, 'GDM2000 MRSO (Peninsular)', 3375, None, None),
        (54002, 'GDM2000 BRSO (East Malaysia)', 3376, 'GDM2000_EAST_MALAYSIA', None),
    ]),
    ('MALTA_GRID', 39, 'Malta', 'MA_ED50', None, [
        (39000, 'ED 50', 23033, None, None),
    ]),
    ('MAURITIUS_GRID', 75, 'Mauritius Grid', 'Le_Pouce_1934', 'LAMBERT_CONFORMAL_CONIC', [
        (75000, 'Le Pouce 1934', 3337, None, None),
    ]),
    ('MONACO_GRID', 40, 'Monaco', 'ED50', None, [
        (40000, 'ED 50', 23032, None, None),
    ]),
    ('NAD83_GRID', 62, 'North America', 'US_NAD83', None, [
        (62001, 'NAD83 / UTM zone 1N', 26901, None, None),
        (62002, 'NAD83 / UTM zone 2N', 26902, None, None),
        (62004, 'NAD83 / UTM zone 3N', 26903, None, None),
        (62005, 'NAD83 / UTM zone 4N', 26904, None, None),
        (62006, 'NAD83 / UTM zone 5N', 26905, None, None),
        (62007, 'NAD83 / UTM zone 6N', 26906, None, None),
        (62008, 'NAD83 / UTM zone 7N', 26907, None, None),
        (62009, 'NAD83 / UTM zone 8N', 26908, None, None),
        (62010, 'NAD83 / UTM zone 9N', 26909, None, None),
        (62011, 'NAD83 / UTM zone 10N', 26910, None, None),
        (62012, 'NAD83 / UTM zone 11N', 26911, None, None),
        (62013, 'NAD83 / UTM zone 12N', 26912, None, None),
        (62014, 'NAD83 / UTM zone 13N', 26913, None, None),
        (62015, 'NAD83 / UTM zone 14N', 26914, None, None),
        (62016, 'NAD83 / UTM zone 15N', 26915, None, None),
        (62017, 'NAD83 / UTM zone 16N', 26916, None, None),
        (62018, 'NAD83 / UTM zone 17N', 26917, None, None),
        (62019, 'NAD83 / UTM zone 18N', 26918, None, None),
        (62020, 'NAD83 / UTM zone 19N', 26919, None, None),
        (62021, 'NAD83 / UTM zone 20N', 26920, None, None),
        (62022, 'NAD83 / UTM zone 21N', 26921, None, None),
        (62023, 'NAD83 / UTM zone 22N', 26922, None, None),
        (62024, 'NAD83 / UTM zone 23N', 26923, None, None),
    ]),
    ('NAD83_2011_GRID', 74, 'North America NAD83(2011)', 'US_NAD83', None, [
        (74001, 'NAD83(2011) / UTM zone 59N', 6328, None, None),
        (74002, 'NAD83(2011) / UTM zone 60N', 6329, None, None),
        (74003, 'NAD83(2011) / UTM zone 1N', 6330, None, None),
        (74004, 'NAD83(2011) / UTM zone 2N', 6331, None, None),
        (74005, 'NAD83(2011) / UTM zone 3N', 6332, None, None),
        (74006, 'NAD83(2011) / UTM zone 4N', 6333, None, None),
        (74007, 'NAD83(2011) / UTM zone 5N', 6334, None, None),
        (74008, 'NAD83(2011) / UTM zone 6N', 6335, None, None),
        (74009, 'NAD83(2011) / UTM zone 7N', 6336, None, None),
        (74010, 'NAD83(2011) / UTM zone 8N', 6337, None, None),
        (74011, 'NAD83(2011) / UTM zone 9N', 6338, None, None),
        (74012, 'NAD83(2011) / UTM zone 10N', 6339, None, None),
        (74013, 'NAD83(2011) / UTM zone 11N', 6340, None, None),
        (74014, 'NAD83(2011) / UTM zone 12N', 6341, None, None),
        (74015, 'NAD83(2011) / UTM zone 13N', 6342, None, None),
        (74016, 'NAD83(2011) / UTM zone 14N', 6343, None, None),
        (74017, 'NAD83(2011) / UTM zone 15N', 6344, None, None),
        (74018, 'NAD83(2011) / UTM zone 16N', 6345, None, None),
        (74019, 'NAD83(2011) / UTM zone 17N', 6346, None, None),
        (74020, 'NAD83(2011) / UTM zone 18N', 6347, None, None),
        (74021, 'NAD83(2011) / UTM zone 19N', 6348, None, None),
    ]),
    ('NETHERLANDS_GRID', 41, 'Netherlands', 'AMERSFOORT', None, [
        (41001, 'RD', 28991, None, 'NETHERLANDS_SCHREIBER'),
        (41002, 'ED 50, Zone 31N', 23031, 'ED50', None),
        (41003, 'ED 50, Zone 32N', 23032, 'ED50', None),
        (41004, 'Amersfoort / RD New', 28992, None, 'OBLIQUE_STEREOGRAPHIC'),
    ]),
    ('NEWZEALAND_GRID_1949', 24, 'New Zealand Grid 1949', 'NZGD1949', 'NEWZEALAND1949', [
        (24000, '', 27200, None, None),
    ]),
    ('NEWZEALAND_GRID', 19, 'New Zealand Grid 2000', 'NZGD2000', None, [
        (19000, '', 2193, None, None),
    ]),
    ('NEW_CALEDONIA_GRID', 76, 'New Caledonia', 'RGNC91_93', 'LAMBERT_CONFORMAL_CONIC', [
        (76000, 'RGNC91-93 / Lambert New Caledonia', 3163, None, None),
    ]),
    ('NORTHERNIRELAND_GRID', 34, 'Northern Ireland Grid', 'NI_IRELAND65', None, [
        (34000, '', 29902, None, None),
    ]),
    ('NORWEGIAN_GRID', 12, 'Norway', 'NGO_1948', None, [
        (12001, 'NGO 1948, Zone 1', 27391, None, None),
        (12002, 'NGO 1948, Zone 2', 27392, None, None),
        (12003, 'NGO 1948, Zone 3', 27393, None, None),
        (12004, 'NGO 1948, Zone 4', 27394, None, None),
        (12005, 'NGO 1948, Zone 5', 27395, None, None),
        (12006, 'NGO 1948, Zone 6', 27396, None, None),
        (12007, 'NGO 1948, Zone 7', 27397, None, None),
        (12008, 'NGO 1948, Zone 8', 27398, None, None),
        (12009, 'ED 50, Zone 31N', 23031, 'NO_ED50', None),
        (12010, 'ED 50, Zone 32N', 23032, 'NO_ED50', None),
        (12011, 'ED 50, Zone 33N', 23033, 'NO_ED50', None),
        (12012, 'ED 50, Zone 34N', 23034, 'NO_ED50', None),
        (12013, 'ED 50, Zone 35N', 23035, 'NO_ED50', None),
        (12014, 'ED 50, Zone 36N', 23036, 'NO_ED50', None),
    ]),
    ('POLAND_GRID', 48, 'Poland', 'PL_2000', None, [
        (48001, 'National Coordinate System 1992', 2180, None, None),
        (48002, 'PL_EUREF89 / 2000, Zone 5, 15° E', 2176, None, None),
        (48003, 'PL_EUREF89 / 2000, Zone 6, 18° E', 2177, None, None),
        (48004, 'PL_EUREF89 / 2000, Zone 7, 21° E', 2178, None, None),
        (48005, 'PL_EUREF89 / 2000, Zone 8, 24° E', 2179, None, None),
    ]),
    ('POPULAR_VISUALISATION_CRS', 64, 'Popular Visualisation CRS / Mercator', 'Popular_Visualisation_Datum', 'SPHERICAL_MERCATOR', [
        (64000, '', 3785, None, None),
    ]),
    ('PORTUGAL_GRID', 42, 'Portugal', 'PR_ED50', None, [
        (42001, 'Datum 73', 27493, 'PR_D73', None),
        (42002, 'UMT Zone 28N, ED 50', 23028, None, None),
        (42003, 'UMT Zone 29N, ED 50', 23029, None, None),
        (42004, 'ETRS89 / Portugal TM06', 3763, 'ETRS89', None),
        (42005, 'PTRA08 / UTM zone 28N', 5016, 'Autonomous_Regions_of_Portugal_2008', None),
    ]),
    ('PSEUDO_MERCATOR', 65, 'Pseudo-Mercator', 'WGS84_GOOGLE', 'SPHERICAL_MERCATOR', [
        (65000, '', 3857, None, None),
    ]),
    ('ROMANIA_GRID', 43, 'Romania', 'RO_S42', None, [
        (43001, 'S42 34N', 0, None, None),
        (43002, 'S42, 35N', 0, None, None),
        (43003, 'Pulkovo 1942(58) / Stereo70', 3844, 'Pulkovo_1942_58', 'OBLIQUE_STEREOGRAPHIC'),
    ]),
    ('SANMARINO_GRID', 44, 'San Marino', 'ED50', None, [
        (44000, 'UMT Zone 33N, ED 50', 23033, None, None),
    ]),
    ('SLOVAKIA_GRID', 47, 'Slovak Republic', 'CZ_S_42_83', None, [
        (47001, 'S-JTSK / KROVAK', 5514, 'SK_S_JTSK', 'CZECH_KROVAK'),
        (47002, 'S-42/83 Zone 3', 28403, None, None),
        (47003, 'S-42/83 Zone 4', 28404, None, None),
    ]),
    ('SLOVENIA_GRID', 15, 'Slovenia National Grid', 'D48', None, [
        (15001, 'D48', 3912, None, None),
        (15002, 'D96', 3794, 'SLOVENIAN_D96', None),
    ]),
    ('SOUTHAFRICA_GRID', 18, 'South Africa', 'WGS84', None, [
        (18001, 'Panel WG15', 0, None, None),
        (18002, 'Panel WG17', 0, None, None),
        (18003, 'Panel WG19', 0, None, None),
        (18004, 'Panel WG21', 0, None, None),
        (18005, 'Panel WG23', 0, None, None),
        (18006, 'Panel WG25', 0, None, None),
        (18007, 'Panel WG27', 0, None, None),
        (18008, 'Panel WG29', 0, None, None),
        (18009, 'Panel WG31', 0, None, None),
        (18010, 'Panel WG33', 0, None, None),
    ]),
    ('SOUTHAFRICA_GRID_ROTATED', 23, 'South Africa South Orientated', 'WGS84', None, [
        (23001, 'Panel WG15', 2046, None, None),
        (23002, 'Panel WG17', 2047, None, None),
        (23003, 'Panel WG19', 2048, None, None),
        (23004, 'Panel WG21', 2049, None, None),
        (23005, 'Panel WG23', 2050, None, None),
        (23006, 'Panel WG25', 2051, None, None),
        (23007, 'Panel WG27', 2052, None, None),
        (23008, 'Panel WG29', 2053, None, None),
        (23009, 'Panel WG31', 2054, None, None),
        (23010, 'Panel WG33', 2055, None, None),
    ]),
    ('SPAIN_GRID', 30, 'Spain', 'ES_ED50_ZNW99', None, [
        (30001, '15° West', 23028, None, None),
        (30002, '9° West', 23029, None, None),
        (30003, '3° West', 23030, None, None),
        (30004, '3° West', 23030, 'ES_ED50_EST99', None),
        (30005, '3° East', 23031, 'ES_ED50_EST99', None),
        (30006, 'Balearic Islands', 23031, 'ES_ED50_BAL99', None),
    ]),
    ('SRILANKA_GRID', 58, 'Sri Lanka', 'SRILANKA_DATUM1999', None, [
        (58001, 'Coordinates of Piduruthalagala - 500 000 N, 500 000 E', 0, None, None),
        (58002, "Topographic Maps 1:10'000 and 1:50'000 ", 0, None, None),
    ]),
    ('SWEDISH_GRID', 13, 'Sweden', 'SWEREF99', None, [
        (13001, ' RT90', 3021, 'RT90', None),
        (13002, 'SWEREF 99 TM', 3006, None, None),
        (13003, "SWEREF 99 12° 00'", 3007, None, None),
        (13004, "SWEREF 99 13° 30'", 3008, None, None),
        (13005, "SWEREF 99 15° 00'", 3009, None, None),
        (13006, "SWEREF 99 16° 30'", 3010, None, None),
        (13007, "SWEREF 99 18° 00'", 3011, None, None),
        (13008, "SWEREF 99 14° 15'", 3012, None, None),
        (13009, "SWEREF 99 15° 45'", 3013, None, None),
        (13010, "SWEREF 99 17° 15'", 3014, None, None),
        (13011, "SWEREF 99 18° 45'", 3015, None, None),
        (13012, "SWEREF 99 20° 15'", 3016, None, None),
        (13013, "SWEREF 99 21° 45'", 3017, None, None),
        (13014, "SWEREF 99 23° 15'", 3018, None, None),
    ]),
    ('SWISS_GRID', 14, 'Swiss Grid', 'CH1903', 'CYLINDER_SWITZERLAND', [
        (14001, 'CH1903 / LV03', 21781, None, None),
        (14002, 'CH1903+ / LV95', 2056, 'CH1903plus', None),
    ]),
    ('TURKISH_GRID', 17, 'Turkey', 'ED50', None, [
        (17001, 'Turkey Zone 9, ED 50', 2206, None, None),
        (17002, 'Turkey Zone 10, ED 50', 2207, None, None),
        (17003, 'Turkey Zone 11, ED 50', 2208, None, None),
        (17004, 'Turkey Zone 12, ED 50', 2209, None, None),
        (17005, 'Turkey Zone 13, ED 50', 2210, None, None),
        (17006, 'Turkey Zone 14, ED 50', 2211, None, None),
        (17007, 'Turkey Zone 15, ED 50', 2212, None, None),
        (17008, 'Turkish Lambert Conformal ED50', 0, None, 'LAMBERT_CONFORMAL_CONIC'),
    ]),
    ('USA_GRID', 50, 'USA State Plane Coordinate System 1983', 'US_NAD83', 'LAMBERT_CONFORMAL_CONIC', [
        (50001, 'Alabama East, NAD83', 26929, None, 'TRANSVERSE_MERCATOR'),
        (50002, 'Alabama West, NAD83', 26930, None, 'TRANSVERSE_MERCATOR'),
        (50004, 'Alaska Zone 2, NAD83', 26932, None, 'TRANSVERSE_MERCATOR'),
        (50005, 'Alaska Zone 3, NAD83', 26933, None, 'TRANSVERSE_MERCATOR'),
        (50006, 'Alaska Zone 4, NAD83', 26934, None, 'TRANSVERSE_MERCATOR'),
        (50007, 'Alaska Zone 5, NAD83', 26935, None, 'TRANSVERSE_MERCATOR'),
        (50008, 'Alaska Zone 6, NAD83', 26936, None, 'TRANSVERSE_MERCATOR'),
        (50009, 'Alaska Zone 7, NAD83', 26937, None, 'TRANSVERSE_MERCATOR'),
        (50010, 'Alaska Zone 8, NAD83', 26938, None, 'TRANSVERSE_MERCATOR'),
        (50011, 'Alaska Zone 9, NAD83', 26939, None, 'TRANSVERSE_MERCATOR'),
        (50012, 'Alaska Zone 10, NAD83', 26940, None, None),
        (50013, 'Arizona East, NAD83', 26948, None, 'TRANSVERSE_MERCATOR'),
        (50014, 'Arizona Central, NAD83', 26949, None, 'TRANSVERSE_MERCATOR'),
        (50015, 'Arizona West, NAD83', 26950, None, 'TRANSVERSE_MERCATOR'),
        (50016, 'Arkansas North, NAD83', 26951, None, None),
        (50017, 'Arkansas South, NAD83', 26952, None, None),
        (50018, 'California Zone 1, NAD83', 26941, None, None),
        (50019, 'California Zone 2, NAD83', 26942, None, None),
        (50020, 'California Zone 3, NAD83', 26943, None, None),
        (50021, 'California Zone 4, NAD83', 26944, None, None),
        (50022, 'California Zone 5, NAD83', 26945, None, None),
        (50023, 'California Zone 6, NAD83', 26946, None, None),
        (50024, 'Colorado North, NAD83', 26953, None, None),
        (50025, 'Colorado Central, NAD83', 26954, None, None),
        (50026, 'Colorado South, NAD83', 26955, None, None),
        (50027, 'Connecticut, NAD83', 26956, None, None),
        (50028, 'Delaware, NAD83', 26957, None, 'TRANSVERSE_MERCATOR'),
        (50029, 'Florida East, NAD83', 26958, None, 'TRANSVERSE_MERCATOR'),
        (50030, 'Florida West, NAD83', 26959, None, 'TRANSVERSE_MERCATOR'),
        (50031, 'Florida North, NAD83', 26960, None, None),
        (50032, 'Georgia East, NAD83', 26966, None, 'TRANSVERSE_MERCATOR'),
        (50033, 'Georgia West, NAD83', 26967, None, 'TRANSVERSE_MERCATOR'),
        (50034, 'Hawaii Zone 1, NAD83', 26961, None, 'TRANSVERSE_MERCATOR'),
        (50035, 'Hawaii Zone 2, NAD83', 26962, None, 'TRANSVERSE_MERCATOR'),
        (50036, 'Hawaii Zone 3, NAD83', 26963, None, 'TRANSVERSE_MERCATOR'),
        (50037, 'Hawaii Zone 4, NAD83', 26964, None, 'TRANSVERSE_MERCATOR'),
        (50038, 'Hawaii Zone 5, NAD83', 26965, None, 'TRANSVERSE_MERCATOR'),
        (50039, 'Idaho East, NAD83', 26968, None, 'TRANSVERSE_MERCATOR'),
        (50040, 'Idaho Central, NAD83', 26969, None, 'TRANSVERSE_MERCATOR'),
        (50041, 'Idaho West, NAD83', 26970, None, 'TRANSVERSE_MERCATOR'),
        (50042, 'Illinois East, NAD83', 26971, None, 'TRANSVERSE_MERCATOR'),
        (50043, 'Illinois West, NAD83', 26972, None, 'TRANSVERSE_MERCATOR'),
        (50044, 'Indiana East, NAD83', 26973, None, 'TRANSVERSE_MERCATOR'),
        (50045, 'Indiana West, NAD83', 26974, None, 'TRANSVERSE_MERCATOR'),
        (50046, 'Iowa North, NAD83', 26975, None, None),
        (50047, 'Iowa South, NAD83', 26976, None, None),
        (50048, 'Kansas North, NAD83', 26977, None, None),
        (50049, 'Kansas South, NAD83', 26978, None, None),
        (50050, 'Kentucky North, NAD83', 2205, None, None),
        (50051, 'Kentucky South, NAD83', 26980, None, None),
        (50052, 'Louisiana North, NAD83', 26981, None, None),
        (50053, 'Louisiana South, NAD83', 26982, None, None),
        (50054, 'Louisiana Offshore, NAD83', 32199, None, None),
        (50055, 'Maine East, NAD83', 26983, None, 'TRANSVERSE_MERCATOR'),
        (50056, 'Maine West, NAD83', 26984, None, 'TRANSVERSE_MERCATOR'),
        (50057, 'Maryland, NAD83', 26985, None, None),
        (50058, 'Massachusetts Mainland, NAD83', 26986, None, None),
        (50059, 'Massachusetts Island, NAD83', 26987, None, None),
        (50060, 'Michigan North, NAD83', 26988, None, None),
        (50061, 'Michigan Central, NAD83', 26989, None, None),
        (50062, 'Michigan South, NAD83', 26990, None, None),
        (50063, 'Minnesota North, NAD83', 26991, None, None),
        (50064, 'Minnesota Central, NAD83', 26992, None, None),
        (50065, 'Minnesota South, NAD83', 26993, None, None),
        (50066, 'Mississippi East, NAD83', 26994, None, 'TRANSVERSE_MERCATOR'),
        (50067, 'Mississippi West, NAD83', 26995, None, 'TRANSVERSE_MERCATOR'),
        (50068, 'Missouri East, NAD83', 26996, None, 'TRANSVERSE_MERCATOR'),
        (50069, 'Missouri Central, NAD83', 26997, None, 'TRANSVERSE_MERCATOR'),
        (50070, 'Missouri West, NAD83', 26998, None, 'TRANSVERSE_MERCATOR'),
        (50071, 'Montana, NAD83', 32100, None, None),
        (50072, 'Nebraska, NAD83', 32104, None, None),
        (50073, 'Nevada East, NAD83', 32107, None, 'TRANSVERSE_MERCATOR'),
        (50074, 'Nevada Central, NAD83', 32108, None, 'TRANSVERSE_MERCATOR'),
        (50075, 'Nevada West, NAD83', 32109, None, 'TRANSVERSE_MERCATOR'),
        (50076, 'New Hamsphire, NAD83', 32110, None, 'TRANSVERSE_MERCATOR'),
        (50077, 'New Jersey (New York East), NAD83', 32111, None, 'TRANSVERSE_MERCATOR'),
        (50078, 'New Mexico East, NAD83', 32112, None, 'TRANSVERSE_MERCATOR'),
        (50079, 'New Mexico Central, NAD83', 32113, None, 'TRANSVERSE_MERCATOR'),
        (50080, 'New Mexico West, NAD83', 32114, None, 'TRANSVERSE_MERCATOR'),
        (50081, 'New York East (New Jersey), NAD83', 32115, None, 'TRANSVERSE_MERCATOR'),
        (50082, 'New York Central, NAD83', 32116, None, 'TRANSVERSE_MERCATOR'),
        (50083, 'New York West, NAD83', 32117, None, 'TRANSVERSE_MERCATOR'),
        (50084, 'New York Long Island, NAD83', 32118, None, None),
        (50085, 'North Carolina, NAD83', 32119, None, None),
        (50086, 'North Dakota North, NAD83', 32120, None, None),
        (50087, 'North Dakota South, NAD83', 32121, None, None),
        (50088, 'Ohio North, NAD83', 32122, None, None),
        (50089, 'Ohio South, NAD83', 32123, None, None),
        (50090, 'Oklahoma North, NAD83', 32124, None, None),
        (50091, 'Oklahoma South, NAD83', 32125, None, None),
        (50092, 'Oregon North, NAD83', 32126, None, None),
        (50093, 'Oregon South, NAD83', 32127, None, None),
        (50094, 'Pennsylvania North, NAD83', 32128, None, None),
        (50095, 'Pennsylvania South, NAD83', 32129, None, None),
        (50096, 'Rhode Island, NAD83', 32130, None, 'TRANSVERSE_MERCATOR'),
        (50097, 'South Carolina, NAD83', 32133, None, None),
        (50098, 'South Dakota North, NAD83', 32134, None, None),
        (50099, 'South Dakota South, NAD83', 32135, None, None),
        (50100, 'Tennessee, NAD83', 32136, None, None),
        (50101, 'Texas North, NAD83', 32137, None, None),
        (50102, 'Texas North Central, NAD83', 32138, None, None),
        (50103, 'Texas Central, NAD83', 32139, None, None),
        (50104, 'Texas South Central, NAD83', 32140, None, None),
        (50105, 'Texas South, NAD83', 32141, None, None),
        (50106, 'Utah North, NAD83', 32142, None, None),
        (50107, 'Utah Central, NAD83', 32143, None, None),
        (50108, 'Utah South, NAD83', 32144, None, None),
        (50109, 'Vermont, NAD83', 32145, None, 'TRANSVERSE_MERCATOR'),
        (50110, 'Virginia North, NAD83', 32146, None, None),
        (50111, 'Virginia South, NAD83', 32147, None, None),
        (50112, 'Washington North, NAD83', 32148, None, None),
        (50113, 'Washington South, NAD83', 32149, None, None),
        (50114, 'West Virginia North, NAD83', 32150, None, None),
        (50115, 'West Virginia South, NAD83', 32151, None, None),
        (50116, 'Wisconsin North, NAD83', 32152, None, None),
        (50117, 'Wisconsin Central, NAD83', 32153, None, None),
        (50118, 'Wisconsin South, NAD83', 32154, None, None),
        (50119, 'Wyoming East, NAD83', 32155, None, 'TRANSVERSE_MERCATOR'),
        (50120, 'Wyoming East Central, NAD83', 32156, None, 'TRANSVERSE_MERCATOR'),
        (50121, 'Wyoming West Central, NAD83', 32157, None, 'TRANSVERSE_MERCATOR'),
        (50122, 'Wyoming West', 32158, None, 'TRANSVERSE_MERCATOR'),
        (50123, 'Puerto Rico and Virgin Islands', 32161, None, None),
    ]),
    ('USA_GRID_FEET', 66, 'USA State Plane Coordinate System 1983 (ftUS)', 'US_NAD83', None, None),
    ('UTM_GRID', 2, 'UTM / WGS 84', 'WGS84', None, None),
    ('UTM_ETRS89_GRID', 63, 'UTM / ETRS89', 'ETRS89', None, [
        (63001, 'UTM zone 28', 25828, None, None),
        (63002, 'UTM zone 29', 25829, None, None),
        (63003, 'UTM zone 30', 25830, None, None),
        (63004, 'UTM zone 31', 25831, None, None),
        (63005, 'UTM zone 32', 25832, None, None),
        (63006, 'UTM zone 33', 25833, None, None),
        (63007, 'UTM zone 34', 25834, None, None),
        (63008, 'UTM zone 35', 25835, None, None),
        (63009, 'UTM zone 36', 25836, None, None),
        (63010, 'UTM zone 37', 25837, None, None),
        (63011, 'UTM zone 38', 25838, None, None),
        (63013, 'UTM zone 28N (N-E)', 3040, None, None),
        (63014, 'UTM zone 29N (N-E)', 3041, None, None),
        (63015, 'UTM zone 30N (N-E)', 3042, None, None),
        (63016, 'UTM zone 31N (N-E)', 3043, None, None),
        (63017, 'UTM zone 32N (N-E)', 3044, None, None),
        (63012, 'UTM zone 33N (N-E)', 3045, None, None),
        (63018, 'UTM zone 34N (N-E)', 3046, None, None),
        (63019, 'UTM zone 35N (N-E)', 3047, None, None),
        (63020, 'UTM zone 36N (N-E)', 3048, None, None),
        (63021, 'UTM zone 37N (N-E)', 3049, None, None),
    ]),
    ('PULKOVO_1942_GRID', 69, 'Pulkovo 1942', 'Pulkovo_1942', None, [
        (69001, '3-degree Gauss-Kruger CM 33E', 2586, None, None),
        'PULKOVO_RUN',
        (69029, 'Gauss-Kruger zone 31', 28431, None, None),
        (69030, 'Gauss-Kruger zone 32', 28432, None, None),
    ]),
    ('LAMBERT_CONFORMAL_CONIC_USER_DEFINED_GRID', 55, 'Lambert Conformal Conic (User Defined)', 'WGS84', 'LAMBERT_CONFORMAL_CONIC', [
        (55000, '', 0, None, None),
    ]),
    ('World_Van_der_Grinten_I_GRID', 71, 'World_Van_der_Grinten_I', 'WGS84', 'VAN_DER_GRINTEN', [
        (71000, '', 54029, None, None),
    ]),
    ('WORLD_ROBINSON_GRID', 73, 'World Robinson', 'WGS84', 'ROBINSON_PROJECTION', [
        (73000, '', 54030, None, None),
    ]),
    ('USER_DEFINED_GRID', 60, 'User Defined Grid', 'DATUM_UNDEFINED', 'NONE_PROJECTION', [
        (60000, '', 0, None, None),
    ]),
]

# The world rows' sphere: ESRI 54029 takes the authalic radius of WGS 84, 54030
# (Robinson) its semi-major axis.
def authalic_radius(a, inverse_flattening):
    f = 1 / inverse_flattening
    e = math.sqrt(2 * f - f * f)
    return a * math.sqrt((1 + (1 - e * e) / (2 * e) * math.log((1 + e) / (1 - e))) / 2)


WGS84_AUTHALIC_RADIUS = authalic_radius(6378137, 298.257223563)

# Key: projection, datum, ellipsoid, CentralMeridian, Long0, Lat0, StandardPar1, StandardPar2,
#      ScaleFactor, FalseEasting, FalseNorthing, Azimuth, EPSG (0: none)
FULL_ROWS = {
    1000: ('NONE_PROJECTION', 'DATUM_UNDEFINED', 'WGS_1984', 0, 0, 0, 0, 0, 1, 0, 0, 0, 0),
    46001: ('CZECH_KROVAK', 'CZ_S_JTSK', 'BESSEL_1841', 0, 0, 0, 0, 0, -1, 0, 0, 0, 5514),
    27000: ('LAMBERT_CONFORMAL_CONIC', 'ESTONIA_DATUM', 'GRs_1980', 24, 24, 57.51755393055556, 58, 59.33333333333333, 1, 500000, 6375000, 90, 3301),
    72000: ('LMABERT_AZIMUTHAL_EQUAL_AREA', 'ETRS89', 'GRs_1980', 0, 10, 52, 0, 0, 1, 4321000, 3210000, 0, 3035),
    7001: ('LAMBERT_FRANCE', 'NTF', 'CLARKE_1880', 2.337229166666667, 2.337229166666667, 49.5, 48.5985227777, 50.3959116666, 1, 0, 0, 0, 27591),
    7002: ('LAMBERT_FRANCE', 'NTF', 'CLARKE_1880', 2.337229166666667, 2.337229166666667, 49.5, 48.5985227777, 50.3959116666, 1, 0, 1000000, 0, 27581),
    7003: ('LAMBERT_FRANCE', 'NTF', 'CLARKE_1880', 2.337229166666667, 2.337229166666667, 46.8, 45.898918888889, 47.696014444444, 1, 0, 0, 0, 27592),
    7004: ('LAMBERT_FRANCE', 'NTF', 'CLARKE_1880', 2.337229166666667, 2.337229166666667, 46.8, 45.898918888889, 47.696014444444, 1, 0, 2000000, 0, 27572),
    7005: ('LAMBERT_FRANCE', 'NTF', 'CLARKE_1880', 2.337229166666667, 2.337229166666667, 44.1, 43.1992913888889, 44.996093888889, 1, 0, 0, 0, 27593),
    7006: ('LAMBERT_FRANCE', 'NTF', 'CLARKE_1880', 2.337229166666667, 2.337229166666667, 44.1, 43.1992913888889, 44.996093888889, 1, 0, 3000000, 0, 27583),
    7007: ('LAMBERT_FRANCE', 'NTF', 'CLARKE_1880', 2.337229166666667, 2.337229166666667, 42.165, 41.560387777778, 42.767663333334, 1, 0, 0, 0, 27594),
    7008: ('LAMBERT_FRANCE', 'NTF', 'CLARKE_1880', 2.337229166666667, 2.337229166666667, 42.165, 41.560387777778, 42.767663333334, 1, 0, 4000000, 0, 27584),
    8009: ('TRANSVERSE_MERCATOR', 'ETRS89', 'GRs_1980', 9, 9, 0, 0, 0, 0.9996, 2500000, 0, 0, 0),
    8010: ('TRANSVERSE_MERCATOR', 'ETRS89', 'GRs_1980', 15, 15, 0, 0, 0, 0.9996, 3500000, 0, 0, 0),
    8013: ('CASSINI_SOLDNER', 'DEUTSCHES_HAUPTDREIECKSNETZ_15869', 'BESSEL_1841', 13.62720366666667, 13.62720366666667, 52.41864827777778, 0, 0, 1, 40000, 10000, 0, 3068),
    8014: ('CASSINI_SOLDNER', 'DEUTSCHES_HAUPTDREIECKSNETZ_1777', 'BESSEL_1841', 13.62720366666667, 13.62720366666667, 52.41864827777778, 0, 0, 1, 40000, 10000, 0, 3068),
    56000: ('SPHERICAL_MERCATOR', 'WGS84_GOOGLE', 'WGS_1984', 0, 0, 0, 0, 0, 1, 0, 0, 0, 900913),
    49000: ('HUNGARIAN_OBLIQUE_MERCATOR', 'HD_1972', 'GRs_1967', 19.04857177777778, 19.04857177777778, 47.14439372222222, 0, 0, 1, 650000, 200000, 90, 23700),
    28000: ('TRANSVERSE_MERCATOR', 'LATVIA_DATUM', 'GRs_1980', 24, 24, 0, 0, 0, 0.9996, 500000, -6000000, 90, 3059),
    26000: ('TRANSVERSE_MERCATOR', 'LITHUANIA_DATUM', 'GRs_1980', 24, 24, 0, 0, 0, 0.9998, 500000, 0, 90, 3346),
    54001: ('MALAYSIA_OBLIQUE_MERCATOR', 'GDM2000_PENINSULAR_MALAYSIA', 'GRs_1980', 0, 0, 0, 0, 0, 1, 0, 0, 0, 3375),
    54002: ('MALAYSIA_OBLIQUE_MERCATOR', 'GDM2000_EAST_MALAYSIA', 'GRs_1980', 0, 0, 0, 0, 0, 1, 0, 0, 0, 3376),
    75000: ('LAMBERT_CONFORMAL_CONIC', 'Le_Pouce_1934', 'Clarke_1880_RGS', 57.52182777777778, 57.52182777777778, -20.19506944444445, -20.19506944444445, -20.19506944444445, 1, 1000000, 1000000, 0, 3337),
    41001: ('NETHERLANDS_SCHREIBER', 'AMERSFOORT', 'BESSEL_1841', 0, 0, 0, 0, 0, 1, -155000, -463000, 0, 28991),
    41004: ('OBLIQUE_STEREOGRAPHIC', 'AMERSFOORT', 'BESSEL_1841', 0, 5.38763888888889, 52.15616055555555, 0, 0, 0.9999079, 155000, 463000, 0, 28992),
    24000: ('NEWZEALAND1949', 'NZGD1949', 'HAYFORD_1909', 0, 0, 0, 0, 0, 1, 0, 0, 0, 27200),
    48001: ('TRANSVERSE_MERCATOR', 'PL_2000', 'GRs_1980', 19, 19, 0, 0, 0, 0.9993, 500000, -5300000, 90, 2180),
    48002: ('TRANSVERSE_MERCATOR', 'PL_2000', 'GRs_1980', 15, 15, 0, 0, 0, 0.999923, 5500000, 0, 90, 2176),
    48003: ('TRANSVERSE_MERCATOR', 'PL_2000', 'GRs_1980', 18, 18, 0, 0, 0, 0.999923, 6500000, 0, 90, 2177),
    48004: ('TRANSVERSE_MERCATOR', 'PL_2000', 'GRs_1980', 21, 21, 0, 0, 0, 0.999923, 7500000, 0, 90, 2178),
    48005: ('TRANSVERSE_MERCATOR', 'PL_2000', 'GRs_1980', 24, 24, 0, 0, 0, 0.999923, 8500000, 0, 90, 2179),
    64000: ('SPHERICAL_MERCATOR', 'Popular_Visualisation_Datum', 'PopularVisualisationSphere', 0, 0, 0, 0, 0, 1, 0, 0, 0, 3785),
    65000: ('SPHERICAL_MERCATOR', 'WGS84_GOOGLE', 'WGS_1984', 0, 0, 0, 0, 0, 1, 0, 0, 0, 3857),
    43001: ('TRANSVERSE_MERCATOR', 'RO_S42', 'KRASSOVSKY_1940', 21, 21, 0, 0, 0, 1, 4500000, 0, 0, 0),
    43002: ('TRANSVERSE_MERCATOR', 'RO_S42', 'KRASSOVSKY_1940', 27, 27, 0, 0, 0, 1, 5500000, 0, 0, 0),
    43003: ('OBLIQUE_STEREOGRAPHIC', 'Pulkovo_1942_58', 'KRASSOVSKY_1940', 25, 25, 46, 0, 0, 0.99975, 500000, 500000, 0, 3844),
    47001: ('CZECH_KROVAK', 'SK_S_JTSK', 'BESSEL_1841', 0, 0, 0, 0, 0, -1, 0, 0, 0, 5514),
    58001: ('TRANSVERSE_MERCATOR', 'SRILANKA_DATUM1999', 'EVEREST_INDIA_1830', 80.77171308333334, 80.77171308333334, 7.000471527777778, 0, 0, 0.9999238418, 500000, 500000, 0, 0),
    58002: ('TRANSVERSE_MERCATOR', 'SRILANKA_DATUM1999', 'EVEREST_INDIA_1830', 80.77171308333334, 80.77171308333334, 7.000471527777778, 0, 0, 0.9999238418, 200000, 200000, 0, 0),
    13001: ('TRANSVERSE_MERCATOR', 'RT90', 'BESSEL_1841', 15.80827777777778, 15.80827777777778, 0, 0, 0, 1, 1500000, 0, 90, 3021),
    13002: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 15, 15, 0, 0, 0, 0.9996, 500000, 0, 90, 3006),
    13003: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 12, 12, 0, 0, 0, 1, 150000, 0, 90, 3007),
    13004: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 13.5, 13.5, 0, 0, 0, 1, 150000, 0, 90, 3008),
    13005: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 15, 15, 0, 0, 0, 1, 150000, 0, 90, 3009),
    13006: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 16.5, 16.5, 0, 0, 0, 1, 150000, 0, 90, 3010),
    13007: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 18, 18, 0, 0, 0, 1, 150000, 0, 90, 3011),
    13008: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 14.25, 14.25, 0, 0, 0, 1, 150000, 0, 90, 3012),
    13009: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 15.75, 15.75, 0, 0, 0, 1, 150000, 0, 90, 3013),
    13010: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 17.25, 17.25, 0, 0, 0, 1, 150000, 0, 90, 3014),
    13011: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 18.75, 18.75, 0, 0, 0, 1, 150000, 0, 90, 3015),
    13012: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 20.25, 20.25, 0, 0, 0, 1, 150000, 0, 90, 3016),
    13013: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 21.75, 21.75, 0, 0, 0, 1, 150000, 0, 90, 3017),
    13014: ('TRANSVERSE_MERCATOR', 'SWEREF99', 'GRs_1980', 23.25, 23.25, 0, 0, 0, 1, 150000, 0, 90, 3018),
    14001: ('CYLINDER_SWITZERLAND', 'CH1903', 'BESSEL_1841', 0, 7.439583333333333, 46.95240555555556, 0, 0, 1, 600000, 200000, 90, 21781),
    14002: ('CYLINDER_SWITZERLAND', 'CH1903plus', 'BESSEL_1841', 0, 7.439583333333333, 46.95240555555556, 0, 0, 1, 2600000, 1200000, 90, 2056),
    55000: ('LAMBERT_CONFORMAL_CONIC', 'WGS84', 'WGS_1984', 0, 0, 0, 0, 0, 1, 0, 0, 0, 0),
    71000: ('VAN_DER_GRINTEN', 'WGS84', 'WGS_1984', 0, 0, 0, 0, 0, WGS84_AUTHALIC_RADIUS, 0, 0, 0, 54029),
    73000: ('ROBINSON_PROJECTION', 'WGS84', 'WGS_1984', 0, 0, 0, 0, 0, 6378137, 0, 0, 0, 54030),
    60000: ('NONE_PROJECTION', 'DATUM_UNDEFINED', 'ELLIPSOID_SELF_DEFINED', 0, 0, 0, 0, 0, 1, 0, 0, 0, 0),
}
# The international-foot rows: FalseEasting, FalseNorthing in feet (the rest
# follows the metric twin, the scale factor over 0.3048 m a foot).
INTERNATIONAL_FEET = {
    66013: (700000, 0),
    66014: (700000, 0),
    66015: (700000, 0),
    66060: (26246719.16, 0),
    66061: (19685039.37, 0),
    66062: (13123359.58, 0),
    66071: (1968503.937, 0),
    66086: (1968503.937, 0),
    66087: (1968503.937, 0),
    66092: (8202099.738, 0),
    66093: (4921259.843, 0),
    66097: (2000000, 0),
}
FOOT = Fraction(3048, 10000)          # metres
US_SURVEY_FOOT = Fraction(1200, 3937)

# Feet rows: key and code; the metric twin's key is 16000 less.
FEET_CODES = {
    66001: 102629,
    66002: 102630,
    66013: 2222,
    66014: 2223,
    66015: 2224,
    66016: 3433,
    66017: 3434,
    66018: 2225,
    66019: 2226,
    66020: 2227,
    66021: 2228,
    66022: 2229,
    66023: 2230,
    66024: 2231,
    66025: 2232,
    66026: 2233,
    66027: 2234,
    66028: 2235,
    66029: 2236,
    66030: 2237,
    66031: 2238,
    66032: 2239,
    66033: 2240,
    66036: 3759,
    66039: 2241,
    66040: 2242,
    66041: 2243,
    66042: 3435,
    66043: 3436,
    66044: 2965,
    66045: 2966,
    66046: 3417,
    66047: 3418,
    66048: 3419,
    66049: 3420,
    66050: 2246,
    66051: 2247,
    66052: 3451,
    66053: 3452,
    66054: 3453,
    66055: 26847,
    66056: 26848,
    66057: 2248,
    66058: 2249,
    66059: 2250,
    66060: 2251,
    66061: 2252,
    66062: 2253,
    66063: 26849,
    66064: 26850,
    66065: 26851,
    66066: 2254,
    66067: 2255,
    66068: 102696,
    66069: 102697,
    66070: 102698,
    66071: 2256,
    66072: 26852,
    66073: 3421,
    66074: 3422,
    66075: 3423,
    66076: 3437,
    66077: 3424,
    66078: 2257,
    66079: 2258,
    66080: 2259,
    66081: 2260,
    66082: 2261,
    66083: 2262,
    66084: 2263,
    66085: 2264,
    66086: 2265,
    66087: 2266,
    66088: 3734,
    66089: 3735,
    66090: 2267,
    66091: 2268,
    66092: 2269,
    66093: 2270,
    66094: 2271,
    66095: 2272,
    66096: 3438,
    66097: 2273,
    66098: 4457,
    66099: 3455,
    66100: 2274,
    66101: 2275,
    66102: 2276,
    66103: 2277,
    66104: 2278,
    66105: 2279,
    66106: 3560,
    66107: 3566,
    66108: 3567,
    66109: 102745,
    66110: 2283,
    66111: 2284,
    66112: 2285,
    66113: 2286,
    66114: 26853,
    66115: 26854,
    66116: 2287,
    66117: 2288,
    66118: 2289,
    66119: 3736,
    66120: 3737,
    66121: 3738,
    66122: 3739,
    66123: 102761,
}

# Rows whose code names no system of the EPSG data PROJ ships: the parameters
# and the oracle come from the system the row's name means.
PARAMETER_SOURCE = {
    900913: ('EPSG', 3857),   # WGS 84 / Pseudo-Mercator
}
# Rows without a code take the area of use of the system of the same zone.
AREA_TWIN = {8009: 25832, 8010: 25833, 43001: 3844, 43002: 3844, 58001: 5235, 58002: 5235,
             **{18000 + i: 2045 + i for i in range(1, 11)},
             **{52000 + i: 31977 + i for i in range(1, 4)},
             **{52008 + i: 31977 + i for i in range(1, 9)}}
# Rows the oracle takes from another system (none).
ORACLE_SOURCE = {}
# The world rows compute on a sphere of radius ScaleFactor.
WORLD_SPHERE = {71000: f'+proj=vandg +R={WGS84_AUTHALIC_RADIUS!r} +no_defs +type=crs'}
ORACLE_SKIP = {
    73000: "the interpolation of Robinson's table departs from PROJ's between the nodes",
}
# Codes whose system in the EPSG data is not the row's.
MISNAMED_CODES = set()
# No system in the EPSG data: the Turkish conic as Turkish mapping uses it.
TURKISH_LAMBERT = dict(CentralMeridian=35, Lat0=39, StandardPar1=36, StandardPar2=42,
                       FalseEasting=0, FalseNorthing=0, ScaleFactor=1)
# Lambert rows whose longitude of origin repeats the central meridian.
LCC_LONG0_ROWS = {20012, 27000, 38004, 75000, 76000}
# Rows whose shown ellipsoid is not their datum's.
ELLIPSOID_EXCEPTIONS = {**{k: 'GRs_1980' for k in range(52009, 52017)},
                        60000: 'ELLIPSOID_SELF_DEFINED'}
FIELDS = ('CentralMeridian', 'Long0', 'Lat0', 'StandardPar1', 'StandardPar2', 'ScaleFactor',
          'FalseEasting', 'FalseNorthing', 'Azimuth')


def read_our_tables():
    """Datum -> ellipsoid and ellipsoid -> (a, 1/f), as the fill of CooSys.cpp holds them."""
    text = open(os.path.join(ROOT, 'src/coords/CooSys.cpp'), encoding='utf-8').read()
    ellipsoids = {m.group(1): (float(m.group(2)), float(m.group(3))) for m in re.finditer(
        r'AddToEllipsoid\((\w+),[^,]+(?:\([^)]*\))?[^,]*,\s*([\d.]+),\s*([\d.]+)\)', text)}
    datums = {m.group(1): m.group(2) for m in re.finditer(
        r'AddToDatum\((\w+),.*?,\s*(\w+),\s*\n', text)}
    return datums, ellipsoids


class EpsgData:
    def __init__(self, path):
        self.db = sqlite3.connect(path)
        self.uom = {(a, str(c)): (t, f) for a, c, t, f in self.db.execute(
            'select auth_name, code, type, conv_factor from unit_of_measure')}

    def projected(self, auth, code):
        r = self.db.execute('select name, conversion_auth_name, conversion_code, geodetic_crs_auth_name,'
                            ' geodetic_crs_code, coordinate_system_auth_name, coordinate_system_code'
                            ' from projected_crs where auth_name = ? and code = ?', (auth, str(code))).fetchone()
        return r

    def name(self, auth, code):
        for table in ('projected_crs', 'geodetic_crs'):
            r = self.db.execute(f'select name from {table} where auth_name = ? and code = ?',
                                (auth, str(code))).fetchone()
            if r:
                return r[0]
        return None

    def extent(self, auth, code):
        r = self.db.execute(
            'select e.name, e.south_lat, e.north_lat, e.west_lon, e.east_lon from usage u'
            ' join extent e on e.auth_name = u.extent_auth_name and e.code = u.extent_code'
            " where u.object_table_name in ('projected_crs', 'geodetic_crs')"
            ' and u.object_auth_name = ? and u.object_code = ? order by u.code', (auth, str(code))).fetchone()
        return r

    def value(self, v, uom_auth, uom_code):
        kind, factor = self.uom[(uom_auth, str(uom_code))]
        if str(uom_code) == '9110':   # sexagesimal DDD.MMSSsss
            sign = -1 if v < 0 else 1
            s = f'{abs(v):.10f}'
            d, frac = s.split('.')
            return sign * (int(d) + int(frac[:2]) / 60 + float(frac[2:4] + '.' + frac[4:]) / 3600)
        if str(uom_code) in ('9102', '9122'):   # degrees as they stand
            return v
        if str(uom_code) == '9105':   # grads
            return v * 0.9
        if kind == 'angle':
            return v * factor / (math.pi / 180)
        if kind == 'length':
            return v * factor
        return v * factor if factor else v

    def conversion(self, auth, code):
        """Method code and {parameter code: value in degrees, metres or unity}."""
        crs = self.projected(auth, code)
        if not crs or not crs[1]:
            return None, {}
        cols = ', '.join(f'param{i}_code, param{i}_value, param{i}_uom_auth_name, param{i}_uom_code'
                         for i in range(1, 8))
        r = self.db.execute(f'select method_code, {cols} from conversion_table where auth_name = ? and code = ?',
                            (crs[1], crs[2])).fetchone()
        params = {}
        for i in range(7):
            pc, pv, ua, uc = r[1 + 4 * i: 5 + 4 * i]
            if pc is not None and pv is not None:
                params[int(pc)] = self.value(pv, ua, uc)
        return int(r[0]), params

    def base(self, auth, code):
        """Base geographic system: auth, code, prime meridian (degrees east), ellipsoid (a, 1/f), lat first."""
        crs = self.projected(auth, code)
        gauth, gcode = crs[3], crs[4]
        d = self.db.execute(
            'select el.semi_major_axis, el.inv_flattening, el.semi_minor_axis, pm.longitude,'
            ' pm.uom_auth_name, pm.uom_code, g.coordinate_system_code from geodetic_crs g'
            ' join geodetic_datum gd on gd.auth_name = g.datum_auth_name and gd.code = g.datum_code'
            ' join ellipsoid el on el.auth_name = gd.ellipsoid_auth_name and el.code = gd.ellipsoid_code'
            ' join prime_meridian pm on pm.auth_name = gd.prime_meridian_auth_name'
            ' and pm.code = gd.prime_meridian_code where g.auth_name = ? and g.code = ?',
            (gauth, str(gcode))).fetchone()
        a, rf, b, pm, pua, puc, cs = d
        if not rf:
            rf = a / (a - b) if b and b != a else 0
        axes = self.db.execute('select orientation from axis where coordinate_system_code = ?'
                               ' order by coordinate_system_order', (str(cs),)).fetchall()
        return gauth, gcode, self.value(pm, pua, puc), (a, rf), axes[0][0] == 'north'

    def axes(self, auth, code):
        crs = self.projected(auth, code)
        if not crs[6]:
            return ['east', 'north']
        return [r[0] for r in self.db.execute('select orientation from axis where coordinate_system_auth_name = ?'
                                              ' and coordinate_system_code = ? order by coordinate_system_order',
                                              (crs[5], str(crs[6])))]


def auth_of(code):
    return 'ESRI' if code in (54029, 54030) or code > 100000 and code != 900913 else 'EPSG'


def parameters_from_epsg(epsg, key, projection):
    """The row fields the code's conversion gives, by our conventions."""
    auth, code = PARAMETER_SOURCE.get(epsg, (auth_of(epsg), epsg))
    method, p = epsg_data.conversion(auth, code)
    if method is None:
        raise SystemExit(f'row {key}: no conversion for {auth}:{code}')
    pm = epsg_data.base(auth, code)[2]
    f = dict.fromkeys(FIELDS, 0.0)
    if method in (9807, 9808):   # transverse Mercator (south-orientated: the rule rows)
        f.update(CentralMeridian=p[8802] + pm, Long0=p[8802] + pm, Lat0=p[8801], ScaleFactor=p[8805],
                 FalseEasting=p[8806], FalseNorthing=p[8807])
    elif method in (9802, 9803, 1051):   # Lambert, two parallels (Belgian, Michigan)
        f.update(CentralMeridian=p[8822] + pm, Lat0=p[8821], StandardPar1=p[8823], StandardPar2=p[8824],
                 FalseEasting=p[8826], FalseNorthing=p[8827], ScaleFactor=p.get(1038, 1.0))
    elif method == 9801:   # Lambert, one parallel: both parallels are the origin's, k0 the scale
        f.update(CentralMeridian=p[8802] + pm, Lat0=p[8801], StandardPar1=p[8801], StandardPar2=p[8801],
                 ScaleFactor=p[8805], FalseEasting=p[8806], FalseNorthing=p[8807])
    else:
        raise SystemExit(f'row {key}: method {method} of {auth}:{code} not mapped')
    if projection == 'LAMBERT_CONFORMAL_CONIC' and key in LCC_LONG0_ROWS:
        f['Long0'] = f['CentralMeridian']
    expected = 'TRANSVERSE_MERCATOR' if method in (9807, 9808) else 'LAMBERT_CONFORMAL_CONIC'
    if expected != projection:
        raise SystemExit(f'row {key}: {auth}:{code} is {expected}, the row {projection}')
    return f


def expand_rows(datums):
    rows = []
    for gid, gnum, gname, gdatum, gproj, members in GROUPS:
        if members is None and gid == 'UTM_GRID':
            rows.append(dict(Run='UTM'))
            continue
        if members is None:   # the feet rows mirror the metric ones
            metric = {r['Key']: r for r in rows if r.get('Id') == 'USA_GRID'}
            for key, code in FEET_CODES.items():
                twin = metric[key - 16000]
                foot = FOOT if key in INTERNATIONAL_FEET else US_SURVEY_FOOT
                unit = ' (ft)' if key in INTERNATIONAL_FEET else ' (ftUS)'
                name = twin['NameExt'].replace('Hamsphire', 'Hampshire') + unit
                row = dict(twin, Id=gid, Key=key, Index=key - 66000, Name=gname, NameExt=name, Epsg=code,
                           UnitLength=float(foot))
                # The exact quotients, rounded once.
                row['ScaleFactor'] = float(Fraction(twin['ScaleFactor']) / foot)
                if key in INTERNATIONAL_FEET:
                    row['FalseEasting'], row['FalseNorthing'] = map(float, INTERNATIONAL_FEET[key])
                else:
                    for field in ('FalseEasting', 'FalseNorthing'):
                        row[field] = float(Fraction(twin[field]) / foot)
                rows.append(row)
                fill_parameters(row, datums)
            continue
        for member in members:
            if member == 'PULKOVO_RUN':
                rows.append(dict(Run='PULKOVO'))
                continue
            key, name_ext, code, datum, proj = member
            name = gname if gname is not None else None
            if key == 38004:
                name = 'Iceland'
            rows.append(dict(Id=gid, Key=key, Index=key - gnum * 1000, Name=name, NameExt=name_ext,
                             Datum=datum or gdatum, Projection=proj or gproj or 'TRANSVERSE_MERCATOR',
                             Epsg=code))
            fill_parameters(rows[-1], datums)
    return rows


def fill_parameters(row, datums):
    key = row['Key']
    row['Ellipsoid'] = ELLIPSOID_EXCEPTIONS.get(key, datums.get(row['Datum']))
    if 'ScaleFactor' in row:   # a feet row, filled from its twin
        return
    row.update(dict.fromkeys(FIELDS, 0.0))
    grp = key // 1000
    index = key % 1000
    if key in FULL_ROWS:
        proj, datum, ellipsoid, *values, epsg = FULL_ROWS[key]
        assert proj == row['Projection'] and datum == row['Datum'] and epsg == row['Epsg'], key
        row['Ellipsoid'] = ellipsoid
        row.update(zip(FIELDS[:2] + ('Lat0', 'StandardPar1', 'StandardPar2', 'ScaleFactor', 'FalseEasting',
                                     'FalseNorthing', 'Azimuth'), map(float, values)))
        if row['Epsg'] and row['Projection'] in ('TRANSVERSE_MERCATOR', 'LAMBERT_CONFORMAL_CONIC'):
            report_difference(row, parameters_from_epsg(row['Epsg'], key, row['Projection']))
    elif grp in (18, 23):   # South Africa: Lo zones, both south-orientated (westing, southing)
        cm = 13 + 2 * index
        row.update(CentralMeridian=cm, Long0=cm, ScaleFactor=-1.0)
    elif grp == 52:   # Brazil: three runs over the zones 18 to 25
        zone = 18 + (index - 1) % 8
        cm = 6 * zone - 183
        row.update(CentralMeridian=cm, Long0=cm, ScaleFactor=0.9996, FalseEasting=500000.0,
                   FalseNorthing=10000000.0)
    elif 7009 <= key <= 7018:   # RGF93: Lambert-93 and the nine conic zones
        if key == 7009:
            row.update(CentralMeridian=3.0, Lat0=46.5, StandardPar1=44.0, StandardPar2=49.0,
                       FalseEasting=700000.0, FalseNorthing=6600000.0, ScaleFactor=1.0)
        else:
            n = key - 7009
            lat0 = 41.0 + n
            row.update(CentralMeridian=3.0, Lat0=lat0, StandardPar1=lat0 - 0.75, StandardPar2=lat0 + 0.75,
                       FalseEasting=1700000.0, FalseNorthing=n * 1000000.0 + 200000.0, ScaleFactor=1.0)
        report_difference(row, parameters_from_epsg(row['Epsg'], key, row['Projection']))
    elif key == 17008:
        row.update(TURKISH_LAMBERT)
    else:
        assert row['Epsg'], key
        row.update(parameters_from_epsg(row['Epsg'], key, row['Projection']))


DIFFERENCES = []


def report_difference(row, epsg_fields):
    # The parallels of a conic may come in either order; the azimuth is ours alone.
    ours = sorted((row['StandardPar1'], row['StandardPar2']))
    theirs = sorted((epsg_fields['StandardPar1'], epsg_fields['StandardPar2']))
    if all(abs(a - b) < 1e-9 for a, b in zip(ours, theirs)):
        epsg_fields = dict(epsg_fields, StandardPar1=row['StandardPar1'], StandardPar2=row['StandardPar2'])
    for field, value in epsg_fields.items():
        if field == 'Azimuth':
            continue
        if abs(row[field] - value) > 1e-9 * max(1.0, abs(value)):
            DIFFERENCES.append(f"{row['Key']} ({row['Epsg']}): {field} ours {row[field]!r}, EPSG {value!r}")


def utm_rows():
    runs = ((1, 30, False), (31, 60, False), (1, 30, True), (31, 60, True))
    for first, last, south in runs:
        for z in range(first, last + 1):
            cm = 6 * z - 183
            yield dict(Key=-(2000 + z) if south else 2000 + z, Epsg=(32700 if south else 32600) + z,
                       Datum='WGS84', Projection='TRANSVERSE_MERCATOR', Lat0=0.0, CentralMeridian=cm,
                       ScaleFactor=0.9996, FalseEasting=500000.0, FalseNorthing=10000000.0 if south else 0.0)


def pulkovo_rows():
    for z in range(4, 31):
        yield dict(Key=69000 + z - 2, Epsg=28400 + z, Datum='Pulkovo_1942', Projection='TRANSVERSE_MERCATOR',
                   Lat0=0.0, CentralMeridian=6 * z - 3, ScaleFactor=1.0, FalseEasting=z * 1000000.0 + 500000.0,
                   FalseNorthing=0.0)


def c_string(s):
    if s is None:
        return 'nullptr'
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def c_double(v):
    v = float(v)
    if v == int(v) and abs(v) < 1e15:
        return str(int(v))
    return repr(v)


def write_table(rows):
    out = ['// CooSysGridRows.cpp — the built-in grid rows in fill order. Written by',
           '// scripts/make-grid-rows.py; edit the script, not this file. Names of systems,',
           '// areas of use and the parameters the rows do not fix themselves are from the',
           '// EPSG Dataset (c) IOGP, https://epsg.org, as PROJ ships it.',
           '#include "coords/CooSysGridRows.h"', '', 'namespace CooSys {', '',
           'using enum TGridId;', 'using enum TDatumId;', 'using enum TEllipsoidId;', 'using enum TProjectionId;', '',
           '// Id, index, Name, NameExt, EpsgName, datum, ellipsoid, CentralMeridian, projection,',
           '// FalseEasting, FalseNorthing, ScaleFactor, Azimuth, Lat0, Long0, Location, Epsg,',
           '// StandardPar1, StandardPar2, and the metres of a grid unit where not 1; the two',
           '// runs stand where their rows go.',
           'const TBuiltInGridRow BuiltInGridRows[] = {']
    for r in rows:
        if 'Run' in r:
            out.append(f"    {{TBuiltInGridRow::{'UtmRuns' if r['Run'] == 'UTM' else 'PulkovoRun'}}},")
            continue
        fields = [r['Id'], str(r['Index']), c_string(r['Name']), c_string(r['NameExt']), c_string(r['EpsgName']),
                  r['Datum'], r['Ellipsoid'], c_double(r['CentralMeridian']), r['Projection'],
                  c_double(r['FalseEasting']), c_double(r['FalseNorthing']), c_double(r['ScaleFactor']),
                  c_double(r['Azimuth']), c_double(r['Lat0']), c_double(r['Long0']), c_string(r['Location']),
                  str(r['Epsg']), c_double(r['StandardPar1']), c_double(r['StandardPar2'])]
        if r.get('UnitLength', 1.0) != 1.0:
            fields.append(c_double(r['UnitLength']))
        out.append('    {TBuiltInGridRow::Single, ' + ', '.join(fields) + '},')
    out += ['};', 'const int BuiltInGridRowCount = int(std::size(BuiltInGridRows));', '',
            '// Areas of use of the Pulkovo 1942 Gauss-Kruger zones 4 to 30.',
            'const char* const PulkovoZoneLocations[27] = {']
    for z in range(4, 31):
        out.append(f"    {c_string(epsg_data.extent('EPSG', 28400 + z)[0])},")
    out += ['};', '', '}', '']
    with open(os.path.join(ROOT, 'src/coords/CooSysGridRows.cpp'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(out))


def write_epsg_list():
    lines = ['From the EPSG Dataset, (c) IOGP, https://epsg.org, as PROJ ships it', 'Code;Name;Area of use']
    seen = set()
    for table in ('projected_crs', 'geodetic_crs'):
        extra = " and type = 'geographic 2D'" if table == 'geodetic_crs' else ''
        for code, name in epsg_data.db.execute(
                f"select code, name from {table} where auth_name = 'EPSG' and deprecated = 0{extra}"
                ' order by cast(code as integer)'):
            if code in seen:
                continue
            seen.add(code)
            ext = epsg_data.extent('EPSG', code)
            area = ext[0] if ext else ''
            lines.append(f"{code};{name.replace(';', ',')};{area.replace(';', ',')}")
    path = os.path.join(ROOT, 'data/System/CooSys/EPSG.txt')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # With a byte-order mark: without one the program reads its code page.
    with open(path, 'w', encoding='utf-8-sig', newline='\r\n') as f:
        f.write('\n'.join(lines) + '\n')
    return len(lines) - 2


def projinfo_string(auth, code):
    out = subprocess.run(['projinfo', '-o', 'PROJ', '-q', '--single-line', f'{auth}:{code}'],
                         capture_output=True, text=True, check=True).stdout.strip()
    return out


def cs2cs(args, points):
    text = ''.join(f'{a:.12f} {b:.12f}\n' for a, b in points)
    out = subprocess.run(['cs2cs', '-f', '%.6f'] + args, input=text, capture_output=True, text=True,
                         check=True).stdout
    result = []
    for line in out.strip().split('\n'):
        parts = line.split()
        result.append((float(parts[0]), float(parts[1])))
    return result


def oracle_points(row, our_ellipsoids):
    """Three (lat, lon, x, y) inside the area of use, or a reason to skip the row."""
    code = row['Epsg']
    if not code:
        return 'no EPSG code'
    if row['Key'] == 17008:
        return f'code {code} names another system and the EPSG data holds no Turkish conic'
    if row['Key'] in ORACLE_SKIP:
        return ORACLE_SKIP[row['Key']]
    auth, src = PARAMETER_SOURCE.get(code, (auth_of(code), code))
    ext = epsg_data.extent(auth, src)
    _, south, north, west, east = ext
    if east < west:
        east += 360
    pts = []
    for fy, fx in ((0.5, 0.5), (0.25, 0.25), (0.75, 0.75)):
        lon = west + (east - west) * fx
        pts.append((south + (north - south) * fy, lon - 360 if lon > 180 else lon))
    if row['Key'] in WORLD_SPHERE:   # the row's own sphere of radius ScaleFactor
        res = cs2cs([f'+proj=longlat +R={WGS84_AUTHALIC_RADIUS!r} +no_defs +type=crs', '+to'] + WORLD_SPHERE[row['Key']].split(),
                    [(lon, lat) for lat, lon in pts])
        return [('E', lat, lon, u, v) for (lat, lon), (u, v) in zip(pts, res)]
    auth, src = ORACLE_SOURCE.get(row['Key'], (auth, src))
    gauth, gcode, pm, (a, rf), lat_first = epsg_data.base(auth, src)
    ours = our_ellipsoids[row['Datum_Ellipsoid']]
    same = abs(ours[0] - a) < 1e-3 and (abs(ours[1] - rf) < 1e-6 or (ours[1] == 0 and rf == 0))
    # The French zones carry their own constants on their own ellipsoid.
    same = same or row['Projection'] == 'LAMBERT_FRANCE'
    kind = 'K' if row['Key'] in INTERNATIONAL_FEET else 'P' if same else 'E'
    if same:
        inp = [((lat, lon - pm) if lat_first else (lon - pm, lat)) for lat, lon in pts]
        res = cs2cs([f'{gauth}:{gcode}', f'{auth}:{src}'], inp)
        axes = epsg_data.axes(auth, src)
        out = []
        for (lat, lon), (u, v) in zip(pts, res):
            vals = {axes[0]: u, axes[1]: v}
            # South-orientated systems count west and south, as their rows do.
            x = vals['east'] if 'east' in vals else vals['west']
            y = vals['north'] if 'north' in vals else vals['south']
            out.append((kind, lat, lon, x, y))
        return out
    # Our datum's ellipsoid is not the code's: project on ours, with the code's parameters.
    target = projinfo_string(auth, src)
    target = re.sub(r' \+(ellps|a|b|rf|R|towgs84|nadgrids|datum)=\S+', '', target)
    ell = f'+a={ours[0]!r} +rf={ours[1]!r}' if ours[1] else f'+R={ours[0]!r}'
    target = target.replace('+type=crs', ell + ' +type=crs')
    res = cs2cs([f'+proj=longlat {ell} +no_defs +type=crs', '+to'] + target.split(),
                [(lon, lat) for lat, lon in pts])
    return [(kind, lat, lon, u, v) for (lat, lon), (u, v) in zip(pts, res)]


def check_parameters(row, points, our_ellipsoids):
    """The row's own fields as a PROJ string against the code's points: proves the
    mapping of the parameters before our projections exist. Largest miss, metres."""
    a, rf = our_ellipsoids[row['Datum_Ellipsoid']]
    r = dict(row)
    for field in FIELDS:
        r.setdefault(field, 0.0)
    if row['Projection'] == 'TRANSVERSE_MERCATOR':
        proj = f"+proj=tmerc +lat_0={r['Lat0']!r} +lon_0={r['CentralMeridian']!r}"
    else:
        proj = (f"+proj=lcc +lat_1={r['StandardPar1']!r} +lat_2={r['StandardPar2']!r} +lat_0={r['Lat0']!r}"
                f" +lon_0={r['CentralMeridian']!r}")
    k = r['ScaleFactor']
    proj += f' +k_0={abs(k)!r} +x_0=0 +y_0=0 +a={a!r} +rf={rf!r} +no_defs +type=crs'
    res = cs2cs([f'+proj=longlat +a={a!r} +rf={rf!r} +no_defs +type=crs', '+to'] + proj.split(),
                [(lon, lat) for _, lat, lon, _, _ in points])
    sign = -1 if k < 0 else 1
    return max(max(abs(sign * u + r['FalseEasting'] - x), abs(sign * v + r['FalseNorthing'] - y))
               for (u, v), (_, _, _, x, y) in zip(res, points))


def write_oracle(all_rows, our_ellipsoids):
    out = ['# Grid oracle: three points inside each coded row\'s area of use, projected by PROJ.',
           '# Written by scripts/make-grid-rows.py; for each row:',
           '#   cs2cs -f %.6f <base geographic system> <the code>   (input lat lon or as the base orders them)',
           '# or, where our datum\'s ellipsoid is not the code\'s (marked "ellipsoid ours"),',
           '#   cs2cs +proj=longlat <our ellipsoid> +to <projinfo -o PROJ of the code, our ellipsoid>',
           '# Output axes brought to easting, northing. Lines: P key lat lon easting northing',
           '# (longitudes east of Greenwich; E where the ellipsoid is ours; K for the feet rows',
           '# whose tabled US-survey-foot factors stand against the code\'s international feet),',
           '# or S key reason for a row not compared.']
    for row in all_rows:
        r = oracle_points(row, our_ellipsoids)
        if isinstance(r, str):
            out.append(f"S {row['Key']} {r}")
            continue
        if row['Projection'] in ('TRANSVERSE_MERCATOR', 'LAMBERT_CONFORMAL_CONIC') and r[0][0] != 'K':
            miss = check_parameters(row, r, our_ellipsoids)
            if miss > 0.001:
                print(f"parameters of {row['Key']} ({row['Epsg']}) miss PROJ by {miss:.4f}", file=sys.stderr)
        for kind, lat, lon, x, y in r:
            out.append(f"{kind} {row['Key']} {lat!r} {lon!r} {x:.6f} {y:.6f}")
    path = os.path.join(ROOT, 'tests/fixtures/coords/grid-oracle.txt')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


def main():
    global epsg_data
    ap = argparse.ArgumentParser()
    ap.add_argument('--proj-db', default='/usr/share/proj/proj.db')
    ap.add_argument('--no-oracle', action='store_true')
    args = ap.parse_args()
    epsg_data = EpsgData(args.proj_db)
    datums, ellipsoids = read_our_tables()
    rows = expand_rows(datums)
    for row in rows:
        if 'Run' in row:
            continue
        code = row['Epsg']
        if row['Key'] == 17008:
            row['EpsgName'] = 'ED50 / ' + row['NameExt'].replace(' ED50', '')
            row['Location'] = 'Turkey'
        elif code:
            # The code's own name and area, unless the code means another system.
            auth, src = PARAMETER_SOURCE.get(code, (auth_of(code), code))
            if code not in MISNAMED_CODES and epsg_data.projected(auth_of(code), code):
                auth, src = auth_of(code), code
            row['EpsgName'] = epsg_data.name(auth, src) or ''
            ext = epsg_data.extent(auth, src)
            row['Location'] = ext[0] if ext else ''
        else:
            user_defined = row['Key'] in (55000, 60000)
            row['EpsgName'] = '' if user_defined else row['NameExt'] or row['Name'] or ''
            twin = AREA_TWIN.get(row['Key'])
            row['Location'] = epsg_data.extent('EPSG', twin)[0] if twin else ''
    write_table(rows)
    count = sum(1 for r in rows if 'Run' not in r) + 120 + 27
    print(f'{count} rows', file=sys.stderr)
    assert count == 794
    print(f'{write_epsg_list()} EPSG list lines', file=sys.stderr)
    for d in DIFFERENCES:
        print('differs from EPSG:', d, file=sys.stderr)
    if args.no_oracle:
        return
    all_rows = []
    for row in rows:
        if row.get('Run') == 'UTM':
            all_rows += list(utm_rows())
        elif row.get('Run') == 'PULKOVO':
            all_rows += list(pulkovo_rows())
        else:
            all_rows.append(row)
    for row in all_rows:
        row['Datum_Ellipsoid'] = datums.get(row['Datum'], 'WGS_1984')
    write_oracle(all_rows, ellipsoids)


if __name__ == '__main__':
    main()
