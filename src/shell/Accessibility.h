#pragma once
// Accessible names, descriptions and tooltips for every control of the main window, so a
// screen reader can follow the grid box by box.
namespace kvx {

class frmKVX;

// Each box is named after the label it stands under or beside, with its column counted
// from 1 ("Destination 3", "Date of segment 2"); its status-bar hint becomes its
// accessible description and its tooltip. Check boxes and buttons are named by caption.
void describeControls(frmKVX& form);

} // namespace kvx
