#pragma once
// The commands typed at the session window, for Up and Down to bring back as a shell does:
// Up steps to older ones, Down back towards the newest and then to the line being typed
// before the first Up.
#include <QString>

#include <deque>
#include <optional>

namespace kvx {

class CommandHistory {
public:
    static constexpr std::size_t Limit = 500;

    // Keeps `command` as the newest (a repeat of the newest is kept once) and ends recall.
    void add(const QString& command);
    // The command before the recalled one; `typing` is what the line holds now, given back
    // by newer() past the newest. Nothing when there is no older command.
    [[nodiscard]] std::optional<QString> older(const QString& typing);
    // The command after the recalled one, or the line as it was before recall began.
    // Nothing when no recall is under way.
    [[nodiscard]] std::optional<QString> newer();
    // Forgets where recall stands, as after Esc.
    void restart();

private:
    std::deque<QString> m_commands;
    std::size_t m_position = 0;   // m_commands.size(): not recalling
    QString m_typing;
};

} // namespace kvx
