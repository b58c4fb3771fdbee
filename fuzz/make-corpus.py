#!/usr/bin/env python3
# Writes the fuzz target's seed corpus: small map files of the current
# version, laid out byte by byte as the document writes them.
import os
import struct
import sys

class MapBytes:
    def __init__(self):
        self.b = bytearray(60)
        struct.pack_into('<hhI', self.b, 0, 3612, 0, 0)
        struct.pack_into('<h', self.b, 4, 2018)
        struct.pack_into('<I', self.b, 20, 2)

    def append(self, n):
        at = len(self.b)
        self.b += bytes(n)
        return at

    def put(self, fmt, at, *v):
        struct.pack_into('<' + fmt, self.b, at, *v)

    def name_slot(self, name):
        at = self.append(128)
        self.b[at:at + len(name)] = name
        self.put('II', 36, at, 128)

    def object_block(self, link=12):
        at = self.append(10244)
        self.put('I', link, at)
        return at

    def string_block(self, link=32):
        at = self.append(4100)
        self.put('I', link, at)
        return at

    def entry(self, block, p, pos, length, sym, otp, rc):
        e = block + 4 + 40 * p
        self.put('iiii', e, *rc)
        self.put('IIiB', e + 16, pos, length, sym, otp)
        self.put('B', e + 30, 1)
        self.put('h', e + 32, -1)

    def record(self, sym, otp, coords, text=b''):
        n_text = (len(text) + 7) // 8
        at = self.append(56 + 8 * (len(coords) + n_text))
        self.put('iB', at, sym, otp)
        self.put('I', at + 44, len(coords))
        self.put('H', at + 48, n_text)
        for i, (x, y) in enumerate(coords):
            self.put('ii', at + 56 + 8 * i, x, y)
        t = at + 56 + 8 * len(coords)
        self.b[t:t + len(text)] = text
        return at, 56 + 8 * (len(coords) + n_text)

    def string(self, block, p, rec_type, obj, text):
        at = self.append(len(text))
        self.b[at:at + len(text)] = text
        self.put('IIiI', block + 4 + 16 * p, at, len(text), rec_type, obj)


def empty():
    m = MapBytes()
    m.name_slot(b'empty.kmd')
    return m.b

def objects():
    m = MapBytes()
    m.name_slot(b'objects.kmd')
    block = m.object_block()
    strings = m.string_block()
    line, length = m.record(102000, 2, [(0, 0), (25600 | 1, 0), (51200 | 2, 25600), (76800, 25600)])
    m.entry(block, 0, line, length, 102000, 2, (0, 0, 76800, 25600))
    point, length = m.record(101000, 1, [(12800, 12800)])
    m.entry(block, 1, point, length, 101000, 1, (4608, 4608, 21000, 21000))
    m.string(strings, 0, 9, 0, b'Black\tn1\tc0\tm0\ty0\tk100')
    m.string(strings, 1, 1030, 0, b'\tx10\ty20\tz2')
    return m.b

def text_and_chain():
    m = MapBytes()
    m.name_slot(b'chain.kmd')
    first = m.object_block()
    second = m.object_block(link=first)
    text, length = m.record(105000, 4, [(25600, 25600)] * 5, 'Hill'.encode('utf-16-le'))
    m.entry(first, 0, text, length, 105000, 4, (25600, 25600, 25600, 25600))
    m.entry(second, 0, text, length, 105000, 4, (25600, 25600, 25600, 25600))
    return m.b

def version8():
    # A map file of version 8: 48-byte header, 19,224-byte symbol header with
    # one colour and one separation, a setup record, one point symbol, one
    # object and one string; the opener converts it.
    b = bytearray(48 + 19224)
    def put(fmt, at, *v):
        struct.pack_into('<' + fmt, b, at, *v)
    def append(data):
        at = len(b)
        b.extend(data)
        return at
    put('hBxh', 0, 3612, 0, 8)
    put('hh', 48, 1, 1)
    put('hhBBBB', 48 + 24, 1, 0, 0, 0, 0, 200)
    b[48 + 24 + 8:48 + 24 + 14] = b'\x05Black'
    b[48 + 24 + 40:48 + 24 + 72] = bytes([200] + [255] * 31)
    b[48 + 18456:48 + 18456 + 5] = b'\x04Blue'
    setup = bytearray(1348)
    struct.pack_into('<d', setup, 924, 2.0)
    put('ii', 16, append(setup), len(setup))
    symbol = bytearray(376)
    struct.pack_into('<hhH', symbol, 0, 376, 10, 1)
    struct.pack_into('<H', symbol, 348, 3)
    struct.pack_into('<hHhhhh', symbol, 352, 3, 0, 1, 30, 200, 1)
    block = bytearray(1028)
    struct.pack_into('<i', block, 4, len(b) + 1028)
    put('i', 8, append(block))
    append(symbol)
    record = bytearray(32 + 8)
    struct.pack_into('<hBBHHh', record, 0, 10, 1, 0, 1, 0, 0)
    struct.pack_into('<ii', record, 32, 25600, 25600)
    block = bytearray(6148)
    struct.pack_into('<iHh', block, 4 + 16, len(b) + 6148, 1, 10)
    put('i', 12, append(block))
    append(record)
    text = b'31\tYc\tb31\x00'
    block = bytearray(4100)
    struct.pack_into('<IIiI', block, 4, len(b) + 4100, len(text), 1, 1)
    put('i', 32, append(block))
    append(text)
    return b

def crc32_from_zero(data):
    # The program's CRC-32: started at 0, not inverted at the end.
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ (0xEDB88320 if crc & 1 else 0)
    return crc

def ekmd_info():
    # An encrypted map's information text: one checked line, zero-padded.
    line = 'AES-256-CTR\tz0.00\tv1\te0\toOwner\tc0\ta' + '00' * 16 + '\ti1000'
    text = (line + '\ts%d\r\n' % crc32_from_zero(line.encode())).encode()
    return text + bytes(128 - len(text) % 128)

def crt_table():
    # Both forms of a cross-reference table: numbers, runs of tabs, no symbol.
    return b'101.000 102.000\r\n101.000\t\t301.000 Wood\r\n103.000 -1\r\n-1 Contours\r\n'

def translation():
    return ('\ufeff[Symbols]\r\n101.000\tContour\r\n[SymbolTree]\r\n1\tRelief\r\n[Colors]\r\n0\tBlack\r\n'
            '[SpotColors]\r\n1\tBlack\r\n').encode('utf-8')

def status_sets():
    return ('\ufeff<?xml version="1.0" encoding="UTF-8"?>\r\n<ZelkScript>\r\n'
            '  <Symbol.SymbolStatusManager Name="Night">\r\n    <Symbol.ChangeStatus>\r\n'
            '      <Number>101000</Number>\r\n      <Status>2</Status>\r\n    </Symbol.ChangeStatus>\r\n'
            '  </Symbol.SymbolStatusManager>\r\n</ZelkScript>\r\n').encode('utf-8')

def dem(version=12, columns=3, rows=2, cell=200):
    # The elevation grid's file: the 52-byte header, rows north first.
    head = struct.pack('<B8sBBBiiiiiiiiIHH', 8, b'ZELK_DEM', version, 0, 0, columns, rows,
                       50000000, 50000000 + (columns - 1) * cell, 20000000, 20000000 + (rows - 1) * cell,
                       1000, 1000 + columns * rows, 100, cell, 0)
    return head + b''.join(struct.pack('<I', 1000 + k if k % 4 else 0) for k in range(columns * rows))


def dem_version10():
    return dem(version=10, cell=2)


def wms_capabilities():
    return (b'\x01<?xml version="1.0"?><WMS_Capabilities version="1.3.0"><Service><MaxWidth>4096</MaxWidth>'
            b'</Service><Capability><Request><GetMap><Format>image/png</Format><DCPType><HTTP><Get>'
            b'<OnlineResource xlink:href="https://h/wms?"/></Get></HTTP></DCPType></GetMap></Request><Layer>'
            b'<CRS>EPSG:2056</CRS><BoundingBox CRS="EPSG:2056" minx="1" miny="2" maxx="3" maxy="4"/><Layer>'
            b'<Name>a</Name><ScaleHint min="0.5" max="50"/></Layer></Layer></Capability></WMS_Capabilities>')


def wmts_capabilities():
    return (b'\x02<Capabilities><ows:OperationsMetadata><ows:Operation name="GetTile"><ows:DCP><ows:HTTP>'
            b'<ows:Get xlink:href="https://h/t?"><ows:Constraint><ows:AllowedValues><ows:Value>KVP</ows:Value>'
            b'</ows:AllowedValues></ows:Constraint></ows:Get></ows:HTTP></ows:DCP></ows:Operation>'
            b'</ows:OperationsMetadata><Contents><Layer><ows:Identifier>l</ows:Identifier><TileMatrixSetLink>'
            b'<TileMatrixSet>s</TileMatrixSet></TileMatrixSetLink></Layer><TileMatrixSet><ows:Identifier>s'
            b'</ows:Identifier><ows:SupportedCRS>EPSG:2056</ows:SupportedCRS><TileMatrix><ows:Identifier>0'
            b'</ows:Identifier><ScaleDenominator>1000</ScaleDenominator><TopLeftCorner>1 2</TopLeftCorner>'
            b'</TileMatrix></TileMatrixSet></Contents></Capabilities>')


def rubbersheeting_pairs():
    # A pair file in millimetres, a line of decimal commas, a perimeter line and a refused one.
    return ('Z\u00fcrich  LV95\r\nmm\r\n1\r\n12.00;-7.00;13.01;-6.00;1;1.43\r\n'
            '1,50;2,50;3,50;4,50\r\n12.00;13.00\r\n1.00;2.00;3.00\r\n').encode('latin-1')


def wms_server_ini():
    return b'[WmsServerProperties]\r\nName=A\r\nUrl=https://h/wms?a=1,2\r\nPwd=x\r\n[Other]\r\nK=v\r\n'


# The point-file target's first byte picks the reader: 1 the ESRI grid, 0 points.
def esri_grid():
    return b'\x01ncols 3\nnrows 2\nxllcorner 600000\nyllcorner 200000\ncellsize 10\nNODATA_value -9999\n1,5 2 3\n4 -9999 6\n'


def xyz_points():
    return (b'\x02600000.50 200000.25 412.30\n600002.50 200000.25 413.30\n600004.50 200000.25 -1.5\n'
            b'600006.50;200000.25;414,30\nSCNT\n')


# The elevation target's first byte picks the reader: 1 a GML coverage, 2 a float TIFF.
def gml_coverage():
    return (b'\x01<?xml version="1.0"?><Dataset xmlns:gml="http://www.opengis.net/gml"><DEM><coverage>'
            b'<gml:boundedBy><gml:Envelope><gml:lowerCorner>46 7</gml:lowerCorner>'
            b'<gml:upperCorner>46.001 7.002</gml:upperCorner></gml:Envelope></gml:boundedBy>'
            b'<gml:gridDomain><gml:Grid><gml:limits><gml:GridEnvelope><gml:low>0 0</gml:low><gml:high>2 1</gml:high>'
            b'</gml:GridEnvelope></gml:limits></gml:Grid></gml:gridDomain><gml:rangeSet><gml:DataBlock>'
            b'<gml:tupleList>DEM,1 DEM,2 -9999 4</gml:tupleList></gml:DataBlock></gml:rangeSet>'
            b'<gml:coverageFunction><gml:GridFunction><gml:startPoint>1 0</gml:startPoint></gml:GridFunction>'
            b'</gml:coverageFunction></coverage></DEM></Dataset>')


def float_tiff():
    # 2 x 2 float samples in one strip, 1 m pixels from 1,000 m / 2,002 m.
    entries = [(256, 3, 1, 2), (257, 3, 1, 2), (258, 3, 1, 32), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, None), (277, 3, 1, 1), (278, 3, 1, 2), (279, 4, 1, 16), (339, 3, 1, 3),
               (33550, 12, 3, None), (33922, 12, 6, None)]
    ifd = 8
    extra = ifd + 2 + 12 * len(entries) + 4
    scale = struct.pack('<3d', 1, 1, 0)
    tie = struct.pack('<6d', 0, 0, 0, 1000, 2002, 0)
    pixels = struct.pack('<4f', 10.5, 11, -9999, 13.25)
    offsets = {33550: extra, 33922: extra + len(scale), 273: extra + len(scale) + len(tie)}
    out = b'II*\x00' + struct.pack('<I', ifd) + struct.pack('<H', len(entries))
    for tag, typ, count, value in entries:
        value = offsets[tag] if value is None else value
        out += struct.pack('<HHII', tag, typ, count, value)
    return b'\x02' + out + struct.pack('<I', 0) + scale + tie + pixels


def runnability():
    # A runnability file of 1 x 2 pixels, the second under symbols 0 and 1.
    symbols = ('\ufeff{"iofSpecificationType":"ISOM","iofSpecificationVersion":"2017","symbols":['
               '{"iofSymbolNumber":"405.000","iofSymbolName":"Forest","zelkSymbolNumber":"405.000",'
               '"zelkSymbolName":"Forest","passability":"passable","isCourseSetting":false},'
               '{"iofSymbolNumber":"0.000","iofSymbolName":"","zelkSymbolNumber":"701.000",'
               '"zelkSymbolName":"Start","passability":"undefined","isCourseSetting":true}]}\r\n').encode('utf-8')
    pixels = b'\x00\x02\x00\x01'
    head = b'SI_RUN\x01\x00' + struct.pack('<iii', 254, 1, 2) + struct.pack('<8d', *([9.0, 47.5] * 4))
    return head + struct.pack('<ii', 92 + len(pixels), len(symbols)) + pixels + symbols


def osm_map():
    # Nodes, a way split by two road keys, a multipolygon with a hole, bounds.
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<osm version="0.6" generator="seed">\n'
            '<bounds minlat="54.1" minlon="9.0" maxlat="54.2" maxlon="9.1"/>\n'
            '<node id="1" lat="54.11" lon="9.01"><tag k="natural" v="tree"/><tag k="name" v="Oak"/></node>\n'
            '<node id="2" lat="54.12" lon="9.01"/>\n<node id="3" lat="54.12" lon="9.02"/>\n'
            '<node id="4" lat="54.11" lon="9.02"/>\n'
            '<way id="10"><nd ref="1"/><nd ref="2"/><nd ref="3"/><tag k="highway" v="primary"/>'
            '<tag k="route" v="bus"/><tag k="name" v="B1"/></way>\n'
            '<way id="11"><nd ref="3"/><nd ref="4"/><nd ref="1"/></way>\n'
            '<relation id="20"><member type="way" ref="10" role="outer"/><member type="way" ref="11" role="outer"/>'
            '<member type="node" ref="2" role=""/><tag k="type" v="multipolygon"/><tag k="landuse" v="meadow"/>'
            '</relation>\n</osm>\n').encode('utf-8')


def route_graph(version):
    # Three nodes with edges both ways between the first two; version 3 with
    # a square perimeter after the nodes.
    def node(x, y, row, col, height, edges):
        return struct.pack('<iiiiIi', x, y, row, col, height, len(edges)) + \
            b''.join(struct.pack('<iii', *e) for e in edges)
    nodes = node(0, 0, 5, 5, 0, [(1, 100, 120)]) + node(100, 0, 5, 6, 250, [(0, 100, 130), (2, 50, 60)]) + \
        node(100, 50, 4, 6, 300, [])
    head = struct.pack('<B8s3xii', 8, b'ZELK_GPH', version, 3)
    if version == 2:
        return head + nodes
    ring = [(0, 0), (200, 0), (200, 200), (0, 200)]
    return head + struct.pack('<3xBi', len(ring), 28 + len(nodes)) + nodes + \
        b''.join(struct.pack('<ii', *p) for p in ring)


def metafile():
    # A placeable metafile: anisotropic mode, window extent, a clipping
    # exclusion and its restore, a polygon and a polyline.
    def rec(function, params):
        return struct.pack('<IH', 3 + len(params), function) + b''.join(struct.pack('<h', p) for p in params)
    body = rec(0x0103, [8]) + rec(0x020C, [500, 1000]) + rec(0x0415, [0, 0, 10, 10]) + \
        rec(0x0324, [4, 0, 0, 1000, 0, 700, 500, 100, 300]) + rec(0x0127, [-1]) + \
        rec(0x0325, [2, 0, 0, 50, 50]) + struct.pack('<IH', 3, 0)
    head = struct.pack('<HHHIHIH', 1, 9, 0x0300, (18 + len(body)) // 2, 0, 12, 0)
    placeable = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, 10000, 5000, 2540, 0)
    check = 0
    for i in range(0, 20, 2):
        check ^= struct.unpack('<H', placeable[i:i + 2])[0]
    return placeable + struct.pack('<H', check) + head + body


def well_known_text():
    return (b'POINT (9.01 54.11)\r\nMULTIPOINT ((9.01 54.11), (9.02 54.12))\r\n'
            b'LINESTRING(9.01 54.11, 9.02 54.12)\r\nMULTILINESTRING ((9.01 54.11, 9.02 54.12), (9.03 54.1, 9.04 54.1))\r\n'
            b'POLYGON ((9.0 54.1, 9.1 54.1, 9.1 54.15, 9.0 54.1), (9.02 54.11, 9.05 54.11, 9.05 54.12, 9.02 54.11))\r\n'
            b'MULTIPOLYGON (((9.0 54.1, 9.1 54.1, 9.1 54.15, 9.0 54.1)), ((9.11 54.1, 9.12 54.1, 9.12 54.11, 9.11 54.1)))')


def gps_gpx():
    return (b'<?xml version="1.0"?><gpx creator="OriBooklet"><metadata><name>ISOM 2017</name></metadata>'
            b'<wpt lat="47.3" lon="8.5"><ele>400</ele><name>A</name><sym>101.0</sym><cmt>c</cmt></wpt>'
            b'<rte><name>R</name><rtept lat="-33.9" lon="18.4"/></rte>'
            b'<trk><name>T</name><trkseg><trkpt lat="47.3" lon="8.5"/></trkseg><trkseg><trkpt lat="47.31" lon="8.5"/>'
            b'</trkseg></trk></gpx>')


def gps_nmea():
    def sentence(body):
        s = 0
        for c in body:
            s ^= c
        return b'$' + body + b'*%02X\r\n' % s
    return (b'\xef\xbb\xbf' + sentence(b'GPGGA,1,4717.112,N,00830.500,E,1,08,0.9,4.0,M,47.0,M,,') +
            sentence(b'GNRMC,2,A,4807.038,S,01131.000,W,0.0,0.0,181226,,,A') + sentence(b'GPGGA,3,,,,,0,00,,,M,,M,,'))


def gpkg_blob():
    # A GeoPackage blob with a 32-byte envelope and a two-point line string.
    return b'GP\x00\x03' + struct.pack('<i', 3006) + b'\x00' * 32 + struct.pack('<BII', 1, 2, 2) + \
        struct.pack('<dddd', 500000, 6500000, 500100, 6500100)


def dxf_drawing():
    # A block inserted once, and one entity of each kind the reader builds.
    pairs = []
    def p(code, value):
        pairs.append('%3d\r\n%s\r\n' % (code, value))
    p(0, 'SECTION'); p(2, 'HEADER'); p(9, '$ACADVER'); p(1, 'AC1015')
    p(9, '$DWGCODEPAGE'); p(3, 'ANSI_1252'); p(9, '$EXTMIN'); p(10, 0); p(20, 0); p(9, '$EXTMAX'); p(10, 100); p(20, 100)
    p(0, 'ENDSEC'); p(0, 'SECTION'); p(2, 'BLOCKS'); p(0, 'BLOCK'); p(2, 'B'); p(10, 1); p(20, 1)
    p(0, 'LINE'); p(10, 1); p(20, 1); p(11, 2); p(21, 2); p(0, 'ENDBLK'); p(0, 'ENDSEC')
    p(0, 'SECTION'); p(2, 'ENTITIES'); p(0, 'INSERT'); p(2, 'B'); p(10, 5); p(20, 5)
    p(0, 'ARC'); p(8, 'A'); p(10, 0); p(20, 0); p(40, 10); p(50, 0); p(51, 90)
    p(0, 'LWPOLYLINE'); p(70, 1); p(10, 0); p(20, 0); p(42, 1); p(10, 10); p(20, 0)
    p(0, 'SPLINE'); p(70, 8)
    for k in (0, 0, 0, 0, 1, 1, 1, 1):
        p(40, k)
    for x in range(5):
        p(10, x); p(20, x % 2)
    p(0, 'POLYLINE'); p(70, 64)
    for x, y in ((0, 0), (1, 0), (1, 1)):
        p(0, 'VERTEX'); p(10, x); p(20, y); p(70, 192)
    p(0, 'VERTEX'); p(70, 128); p(71, 1); p(72, 2); p(73, -3); p(0, 'SEQEND')
    p(0, 'HATCH'); p(91, 1); p(93, 3); p(10, 0); p(20, 0); p(10, 1); p(20, 0); p(40, 1); p(10, 1); p(20, 1); p(98, 0)
    p(0, 'MTEXT'); p(10, 0); p(20, 0); p(1, '{\\fArial;A\\PB}'); p(11, 1); p(21, 1)
    p(0, 'ENDSEC'); p(0, 'EOF')
    return ''.join(pairs).encode('latin-1')


def sosi_file():
    # A head with origin, unit and extent, then one group of each kind.
    return ('.HODE\r\n..TEGNSETT UTF-8\r\n..TRANSPAR\r\n...KOORDSYS 22\r\n...ORIGO-N\u00d8 6600000 590000\r\n'
            '...ENHET 0.01\r\n..OMR\u00c5DE\r\n...MIN-N\u00d8 6600000 590000\r\n...MAX-N\u00d8 6601000 591000\r\n'
            '.KURVE 1:\r\n..OBJTYPE Takkant\r\n..N\u00d8\r\n20000 20000\r\n40000 60000\r\n'
            '.BUEP 2:\r\n..OBJTYPE Bekk\r\n..N\u00d8\r\n70000 10000\r\n80000 30000\r\n70000 50000\r\n'
            '.TEKST 3:\r\n..STRENG "Store Vatnet"\r\n...SNAVN "Vatn"\r\n..N\u00d8\r\n90000 20000\r\n'
            '.SVERM 4:\r\n..OBJTYPE Stein\r\n..H\u00d8YDE 12.5\r\n..N\u00d8\r\n10000 80000\r\n15000  85000\r\n'
            '.SLUTT\r\n').encode('utf-8')


def page_content():
    # Paths, colours, text, marked content and an inline image: every kind of token.
    return (b'q 1 0 0 1 10 10 cm 0.1 0.2 0.3 0.4 k 0.5 G 2 w 1 j 0 J\n'
            b'0 0 m 10 0 l 10 10 20 10 20 0 c h f* 0 0 9 9 re S Q\n'
            b'/OC /L1 BDC /P << /Title <feff004c> /Name (x) >> BDC EMC EMC\n'
            b'BT /F1 12 Tf 100 700 Td (A\\101\\(b\\)) Tj [(Hel) -20 (lo) <0048>] TJ T* (c) \' ET\n'
            b'BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\x02 EI /Im1 Do %end\n')


def iof_v3():
    # Course data as the IOF XML 3.0 export writes it: controls of each kind,
    # a course through them, a class assigned to it.
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<CourseData xmlns="http://www.orienteering.org/datastandard/3.0" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" iofVersion="3.0" '
            'createTime="2026-12-28T09:00:00Z" creator="Zelk">\n'
            ' <Event><Name>Event</Name></Event>\n'
            ' <RaceCourseData>\n'
            '  <Map><Scale>15000</Scale><MapPositionTopLeft x="0" y="210" unit="mm"/>'
            '<MapPositionBottomRight x="297" y="0" unit="mm"/></Map>\n'
            '  <Control type="Start"><Id>S1</Id><Position lng="8.5" lat="47.3"/>'
            '<MapPosition x="10.5" y="20.25" unit="mm"/></Control>\n'
            '  <Control><Id>31</Id><PunchingUnitId>31</PunchingUnitId><PunchingUnitId>131</PunchingUnitId>'
            '<MapPosition x="40" y="60" unit="mm"/></Control>\n'
            '  <Control type="CrossingPoint"><Id>X1</Id><MapPosition x="50" y="60" unit="mm"/></Control>\n'
            '  <Control type="Finish"><Id>F1</Id><MapPosition x="80" y="30" unit="mm"/></Control>\n'
            '  <Course numberOfCompetitors="12"><Name>A</Name><Length>2500</Length><Climb>50</Climb>\n'
            '   <CourseControl type="Start"><Control>S1</Control></CourseControl>\n'
            '   <CourseControl type="Control"><Control>31</Control><LegLength>300</LegLength></CourseControl>\n'
            '   <CourseControl type="CrossingPoint"><Control>X1</Control></CourseControl>\n'
            '   <CourseControl type="Finish"><Control>F1</Control><LegLength>200</LegLength></CourseControl>\n'
            '  </Course>\n'
            '  <Class><Name>Men 21</Name><ShortName>H21</ShortName></Class>\n'
            '  <ClassCourseAssignment numberOfCompetitors="12"><ClassName>H21</ClassName><CourseName>A</CourseName>'
            '<CourseFamily>A</CourseFamily></ClassCourseAssignment>\n'
            ' </RaceCourseData>\n'
            '</CourseData>\n').encode('utf-8')


def iof_v2():
    # The same course in IOF XML 2.0.3, as the older export writes it.
    return ('<?xml version="1.0" encoding="ISO-8859-1" ?>\n'
            '<CourseData>\n'
            ' <IOFVersion version="2.0.3"/>\n'
            ' <Map><Scale>15000</Scale><MapPosition x="0" y="0"/></Map>\n'
            ' <StartPoint><StartPointCode>S1</StartPointCode><MapPosition x="10.5" y="20.25"/></StartPoint>\n'
            ' <Control><ControlCode>31</ControlCode><MapPosition x="40" y="60"/></Control>\n'
            ' <FinishPoint><FinishPointCode>F1</FinishPointCode><MapPosition x="80" y="30"/></FinishPoint>\n'
            ' <Course><CourseName>A</CourseName><CourseId>1</CourseId><ClassShortName>H21</ClassShortName>\n'
            '  <CourseVariation><CourseVariationId>0</CourseVariationId><CourseLength>2500</CourseLength>'
            '<CourseClimb>50</CourseClimb>\n'
            '   <StartPointCode>S1</StartPointCode>\n'
            '   <CourseControl><Sequence>1</Sequence><ControlCode>31</ControlCode><LegLength>300</LegLength>'
            '</CourseControl>\n'
            '   <FinishPointCode>F1</FinishPointCode><DistanceToFinish>200</DistanceToFinish>\n'
            '  </CourseVariation>\n'
            ' </Course>\n'
            '</CourseData>\n').encode('latin-1')


def cs_dem():
    # A course-setting elevation model, 3 by 2 nodes of 1 m, compressed as
    # the map file stores it.
    import zlib
    head = b'CS_DEM' + struct.pack('<BBiiiiiiiiIiiI', 1, 0, 3, 2, 0, 200, 0, 100, 40000, 41000, 100, 40000, 10,
                                   100)
    return zlib.compress(head + struct.pack('<6H', 0, 10, 20, 65535, 50, 100))


def declination_reply():
    # The geomagnetic service's answer for one place.
    return (b'<maggridresult>\n <result>\n  <date>2026.98</date>\n  <elevation units="km">0</elevation>\n'
            b'  <latitude units="deg">47.3</latitude>\n  <longitude units="deg">8.5</longitude>\n'
            b'  <declination units="deg">3.1234</declination>\n  <declination_sv units="deg/year">0.15</declination_sv>\n'
            b'  <declination_uncertainty units="deg">0.37</declination_uncertainty>\n </result>\n'
            b' <model>WMM</model>\n <version>0.5.1.11</version>\n</maggridresult>\n')


def symbol_clipboard():
    # Symbols as the copy puts them on the clipboard: records as the map file
    # stores them, back to back, then an Int32 0. The smallest record of each
    # kind is taken from a symbol set the program ships (and wrote).
    name = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'Symbol',
                        'Ruzadidazazo Map ISOM 2017 15 000.kmd')
    with open(name, 'rb') as f:
        b = f.read()
    smallest = {}
    pos = struct.unpack_from('<I', b, 8)[0]
    while pos and pos + 1028 <= len(b):
        for i in range(256):
            at = struct.unpack_from('<I', b, pos + 4 + 4 * i)[0]
            if at:
                size = struct.unpack_from('<i', b, at)[0]
                kind = b[at + 8]
                if kind not in smallest or size < smallest[kind][1]:
                    smallest[kind] = (at, size)
        pos = struct.unpack_from('<I', b, pos)[0]
    return b''.join(b[at:at + size] for at, size in (smallest[k] for k in sorted(smallest))) + bytes(4)


def baseline_tiff(samples, bits, photometric, width=4, height=4, palette=False):
    # An uncompressed strip image as a background map is loaded, with a
    # world position (pixel scale and tie point) as georeferenced rasters carry.
    data = bytes((i * 37) & 0xFF for i in range(width * height * samples * bits // 8))
    entries = [(256, 3, 1, width), (257, 3, 1, height), (258, 3, samples, bits if samples == 1 else None),
               (259, 3, 1, 1), (262, 3, 1, photometric), (273, 4, 1, None), (277, 3, 1, samples),
               (278, 3, 1, height), (279, 4, 1, len(data)), (284, 3, 1, 1)]
    if palette:
        entries.append((320, 3, 3 * (1 << bits), None))
    entries += [(33550, 12, 3, None), (33922, 12, 6, None)]
    ifd = 8
    extra = ifd + 2 + 12 * len(entries) + 4
    blobs = {}
    def blob(tag, b):
        nonlocal extra
        blobs[tag] = (extra, b)
        extra += len(b)
    if samples > 1:
        blob(258, struct.pack('<%dH' % samples, *([bits] * samples)))
    if palette:
        n = 1 << bits
        blob(320, struct.pack('<%dH' % (3 * n), *[(i * 4099) & 0xFFFF for i in range(3 * n)]))
    blob(33550, struct.pack('<3d', 1, 1, 0))
    blob(33922, struct.pack('<6d', 0, 0, 0, 600000, 200004, 0))
    blob(273, data)
    out = b'II*\x00' + struct.pack('<I', ifd) + struct.pack('<H', len(entries))
    for tag, typ, count, value in entries:
        out += struct.pack('<HHII', tag, typ, count, blobs[tag][0] if value is None else value)
    out += struct.pack('<I', 0)
    for tag in sorted(blobs, key=lambda t: blobs[t][0]):
        out += blobs[tag][1]
    return out


def plain_metafile():
    # A metafile without the placeable header, as a clipboard picture comes:
    # a viewport as well as a window extent, and each mapping mode once.
    def rec(function, params):
        return struct.pack('<IH', 3 + len(params), function) + b''.join(struct.pack('<h', p) for p in params)
    body = b''.join(rec(0x0103, [m]) + rec(0x0325, [2, 0, 0, m * 10, m * 5]) for m in range(1, 9))
    body += rec(0x020C, [-400, 800]) + rec(0x020E, [300, 600]) + rec(0x0324, [3, 0, 0, 10, 0, 5, 5])
    body += struct.pack('<IH', 3, 0)
    return struct.pack('<HHHIHIH', 2, 9, 0x0300, (18 + len(body)) // 2, 0, 12, 0) + body


folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'corpus')
os.makedirs(folder, exist_ok=True)
for name, make in (('empty.kmd', empty), ('objects.kmd', objects), ('text-and-chain.kmd', text_and_chain),
                   ('version8.kmd', version8), ('ekmd-info.txt', ekmd_info), ('crt-table.txt', crt_table),
                   ('translation.txt', translation), ('status-sets.xml', status_sets),
                   ('grid.kmdDem', dem), ('grid-version10.kmdDem', dem_version10),
                   ('wms-capabilities.xml', wms_capabilities), ('wmts-capabilities.xml', wmts_capabilities),
                   ('wms-server.ini', wms_server_ini), ('rubbersheeting-pairs.txt', rubbersheeting_pairs),
                   ('points-grid.asc', esri_grid), ('points.xyz', xyz_points),
                   ('coverage.gml', gml_coverage), ('float.tif', float_tiff),
                   ('runnability.run', runnability), ('route-v3.kmdGraph', lambda: route_graph(3)),
                   ('route-v2.kmdGraph', lambda: route_graph(2)), ('drawing.wmf', metafile),
                   ('geometries.wkt', well_known_text), ('walk.gpx', gps_gpx), ('ride.nmea', gps_nmea),
                   ('line.gpkgblob', gpkg_blob), ('drawing.dxf', dxf_drawing),
                   ('data.sos', sosi_file), ('map.osm', osm_map), ('page-content.txt', page_content),
                   ('courses-v3.xml', iof_v3), ('courses-v2.xml', iof_v2), ('terrain.kmdCsDem', cs_dem),
                   ('declination.xml', declination_reply), ('symbols.clip', symbol_clipboard),
                   ('grey.tif', lambda: baseline_tiff(1, 8, 1)), ('rgb.tif', lambda: baseline_tiff(3, 8, 2)),
                   ('palette.tif', lambda: baseline_tiff(1, 4, 3, palette=True)), ('bilevel.tif', lambda: baseline_tiff(1, 1, 0, 8, 2)),
                   ('picture.wmf', plain_metafile)):
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(make())
