// GeodataTransfer.h — the geodata chain's downloads through the shared client.
#pragma once

// Lets the chain's requests and FTP downloads (exchange/GeodataDownload.h)
// go through the shared client.
void InstallGeodataTransferHooks();
