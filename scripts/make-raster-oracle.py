# make-raster-oracle.py — the reference pixels of tests/render/RasterOracle.h: a
# 16 x 12 grey raster turned 30 degrees, resampled by gdalwarp -r near onto a
# 100 x 70 grid. Needs gdal-bin; run by hand, not by the build or the tests.
import math, struct, subprocess
W, H = 16, 12
# pseudo-random greys by a small LCG (the test makes the same)
seed = 12345
data = bytearray()
for i in range(W*H):
    seed = (seed * 1103515245 + 12345) & 0x7fffffff
    data.append(1 + (seed >> 16) % 250)   # never 0 or 7? keep away from the marker
open('src.raw','wb').write(data)
x0, y0, u, v, a, b = 5.0, -3.5, 0.37, 0.29, 30.0, 30.0   # mm, mm, mm, mm, deg, deg
ar, br = math.radians(a), math.radians(b)
m11, m12, m21, m22 = u*math.cos(ar), -v*math.sin(br), u*math.sin(ar), v*math.cos(br)
gt1, gt2, gt4, gt5 = m11, -m12, m21, -m22
gt0 = x0 - m11*W/2 + m12*H/2
gt3 = y0 - m21*W/2 + m22*H/2
vrt = f'''<VRTDataset rasterXSize="{W}" rasterYSize="{H}">
  <GeoTransform>{gt0!r}, {gt1!r}, {gt2!r}, {gt3!r}, {gt4!r}, {gt5!r}</GeoTransform>
  <VRTRasterBand dataType="Byte" band="1" subClass="VRTRawRasterBand">
    <SourceFilename relativeToVRT="1">src.raw</SourceFilename>
    <ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>{W}</LineOffset>
  </VRTRasterBand>
</VRTDataset>'''
open('src.vrt','w').write(vrt)
DW, DH = 100, 70
subprocess.run(['gdalwarp','-q','-overwrite','-r','near','-te','0',str(-DH*0.1),str(DW*0.1),'0','-ts',str(DW),str(DH),
                '-dstnodata','7','-of','ENVI','-ot','Byte','src.vrt','out.raw'], check=True)
out = open('out.raw','rb').read()
assert len(out) == DW*DH
# run-length: (value, count) pairs
runs = []
for byte in out:
    if runs and runs[-1][0] == byte: runs[-1][1] += 1
    else: runs.append([byte, 1])
print(len(runs))
print(','.join(f'{v},{n}' for v, n in runs))
