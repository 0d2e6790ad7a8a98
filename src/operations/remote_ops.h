// Remote file management: the worker bodies of the remote buttons. Each ends
// with EndWorker.
#pragma once

void RemoteChDir();
// CWD .. and the listing (Backspace in the remote lists).
void RemoteChDirUp();
void RemoteMkDir();
void RemoteRmDir();
// Fetches the selection-mark row in ASCII into the view file and starts the viewer.
void RemoteView();
void RemoteRename();
void RemoteDelete();
void RemoteRefresh();
