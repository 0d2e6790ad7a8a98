// Receiving files and directory trees from the server: the worker bodies of "<--".
#pragma once

// Worker body: fetches the selected rows of the remote file list into the local
// directory, then re-lists the local side. Ends with EndWorker.
void ReceiveSelectedFiles();
// Fetches every file of the remote listing (one level of a tree receive), the
// ones beyond the view's 2000 rows too; count is the number shown in the
// progress lines. Leaves the busy state as it is. False when nothing more can
// be received (the device is full).
bool ReceiveListedFiles(int count);
// Worker body: fetches the selected remote directories with everything below
// them, writes the summary and ends with EndWorker, then shows the idle layout.
void ReceiveTree();
