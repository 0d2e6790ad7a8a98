// State shared by the directory-tree transfers.
#pragma once

// Directories made during a tree transfer; the send and receive commands set it
// to 0 together with the transfer totals before the tree worker starts.
extern long dirs_created;

// Most selected directory entries one tree level walks.
constexpr int kMaxTreeSelection = 11999;
