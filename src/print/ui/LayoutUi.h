// LayoutUi.h — installs the interface the layout model asks for.
#pragma once

void InstallLayoutUi();
// Layout > Add Marks and Bleeds.
void InstallLayoutAddMarksDlg();
// Layout > Generate QR Code.
void InstallQrCodeGeneratorDlg();
// Map > Create Map Grid ("TCreateMapGridDlg.Command").
void InstallMapGridDlg();
// Layout > Add Legend.
void InstallMapLegendDlg();
