// The values inside the configuration library's reports.
using System.Collections.Generic;

namespace Autocut
{
    static class Outcomes
    {
        /// <summary>A field's value: a logo object becomes a Logo; numbers, true and
        /// false, and null (no logo) stay as they are.</summary>
        public static object Value(object value, string path)
        {
            var members = value as IDictionary<string, object>;
            return members != null ? Logo.FromJson(members, path) : value;
        }

        public static string Show(object value)
        {
            if (value == null) return "null";
            if (value is bool) return (bool)value ? "true" : "false";
            return value.ToString();
        }
    }
}
