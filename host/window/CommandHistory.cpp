/*
 * Steps an index through a deque of commands, setting the unfinished line aside when recall begins
 * and handing it back past the newest.
 */
#include "CommandHistory.h"

namespace kvx {

void CommandHistory::add(const QString& command)
{
    if (m_commands.empty() || m_commands.back() != command)
        m_commands.push_back(command);
    if (m_commands.size() > Limit)
        m_commands.pop_front();
    restart();
}

std::optional<QString> CommandHistory::older(const QString& typing)
{
    if (m_position == 0)
        return std::nullopt;
    // With three commands, the first step goes from 3 to 2 and saves the line; the next does not.
    if (m_position == m_commands.size())
        m_typing = typing;
    return m_commands[--m_position];
}

std::optional<QString> CommandHistory::newer()
{
    if (m_position == m_commands.size())
        return std::nullopt;
    ++m_position;
    return m_position == m_commands.size() ? m_typing : m_commands[m_position];
}

void CommandHistory::restart()
{
    m_position = m_commands.size();
    m_typing.clear();
}

} // namespace kvx
