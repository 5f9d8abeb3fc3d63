#pragma once
// The boxes of the itinerary grid, named as the agent's tools and tests know them: the
// origin and six rows of eleven columns, with the check box that shows the last row.
#include "grid/GridLayout.h"
#include "toolkit/CommandGrammar.h"
#include "toolkit/ui/TextBox.h"

#include <array>
#include <cstddef>

class QCheckBox;

namespace kvx {

struct GridBoxes;

// One row of the grid's eleven boxes. The window builds the columns an itinerary may never
// reach only when something first asks for one of their boxes; asking for column k builds
// every column up to k, in a fresh start's state, so a caller never sees the difference.
class Column {
public:
    explicit Column(GridBoxes& grid) : m_grid(grid) {}
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    [[nodiscard]] TextBox* operator[](std::size_t k) const;
    // The box of column k if it is built (one that is not is empty, disabled and hidden).
    [[nodiscard]] TextBox* ifBuilt(std::size_t k) const { return m_boxes[k]; }
    // Its text and state, without building it.
    [[nodiscard]] QString textOf(std::size_t k) const { return m_boxes[k] ? m_boxes[k]->text() : QString(); }
    [[nodiscard]] bool isEnabled(std::size_t k) const { return m_boxes[k] && m_boxes[k]->isEnabled(); }
    [[nodiscard]] bool isHidden(std::size_t k) const { return !m_boxes[k] || m_boxes[k]->isHidden(); }
    void place(std::size_t k, TextBox* box) { m_boxes[k] = box; }

private:
    GridBoxes& m_grid;
    std::array<TextBox*, ColumnCount> m_boxes{};
};

struct GridBoxes {
    GridBoxes() = default;
    GridBoxes(const GridBoxes&) = delete;
    GridBoxes& operator=(const GridBoxes&) = delete;
    virtual ~GridBoxes() = default;

    TextBox* txtOrigin = nullptr;
    Column txtDest{*this}, txtInd{*this}, txtDate{*this}, txtAir{*this}, txtClass{*this}, txtGlobalRouting{*this};
    QCheckBox* chkGlobalRouting = nullptr;

    // Builds every column up to k that is not built yet. Building leaves what the grid
    // holds unchanged, so it may be asked for by any reader.
    virtual void buildColumnsThrough(int k) = 0;

    [[nodiscard]] Column& row(layout::Row row) { return this->*RowMembers[static_cast<std::size_t>(row)]; }
    [[nodiscard]] const Column& row(layout::Row row) const
    {
        return this->*RowMembers[static_cast<std::size_t>(row)];
    }
    [[nodiscard]] TextBox* box(layout::Row row, int k) const { return this->row(row)[static_cast<std::size_t>(k)]; }
    // Disables a box; one not built yet is disabled already.
    void disable(layout::Row row, int k) const
    {
        if (TextBox* box = this->row(row).ifBuilt(static_cast<std::size_t>(k)))
            box->setEnabled(false);
    }

    // Whether a code or date box holds exactly the characters that make it complete.
    [[nodiscard]] static bool complete(const TextBox* code) { return code->text().size() == layout::CodeLength; }
    [[nodiscard]] bool destComplete(int k) const
    {
        return txtDest.textOf(static_cast<std::size_t>(k)).size() == layout::CodeLength;
    }
    [[nodiscard]] bool dateComplete(int k) const
    {
        return txtDate.textOf(static_cast<std::size_t>(k)).size() == layout::DateLength;
    }
    // Segment k is a surface leg: the indicator of the point it leaves holds a 2 or a 3 (2,
    // 3, 2B, 3T …), as the command and the host read it. Such a leg has no date, airline,
    // class or routing of its own.
    [[nodiscard]] bool isSurfaceLeg(int k) const
    {
        return k > 0 && leavesBySurface(txtInd.textOf(static_cast<std::size_t>(k - 1)));
    }
    // Segment k's date, airline, class and routing go into the command: its destination is
    // in the itinerary and it is not a surface leg. The boxes of another segment are closed.
    [[nodiscard]] bool segmentSent(int k) const
    {
        return !txtDest.textOf(static_cast<std::size_t>(k)).isEmpty() && !isSurfaceLeg(k);
    }
    // Origin and first destination complete: the least a request needs.
    [[nodiscard]] bool firstLegComplete() const { return complete(txtOrigin) && destComplete(0); }

private:
    static constexpr std::array<Column GridBoxes::*, 6> RowMembers{
        &GridBoxes::txtDest, &GridBoxes::txtInd,   &GridBoxes::txtDate,
        &GridBoxes::txtAir,  &GridBoxes::txtClass, &GridBoxes::txtGlobalRouting};
};

inline TextBox* Column::operator[](std::size_t k) const
{
    if (!m_boxes[k])
        m_grid.buildColumnsThrough(static_cast<int>(k));
    return m_boxes[k];
}

} // namespace kvx
