#pragma once
// The element of a list at an int index, checked: an index outside the list
// throws std::out_of_range ("index <i> is outside a list of <n>").

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zel::Path
{

template <class T> T& At(std::vector<T>& v, int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= v.size())
        throw std::out_of_range("index " + std::to_string(i) + " is outside a list of " +
                                std::to_string(v.size()));
    return v[static_cast<std::size_t>(i)];
}

template <class T> const T& At(const std::vector<T>& v, int i)
{
    return At(const_cast<std::vector<T>&>(v), i);
}

} // namespace Zel::Path
