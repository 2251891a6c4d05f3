// What DiffConfigurationDocument reports.
using System.Collections.Generic;
using System.Linq;

namespace Autocut
{
    /// <summary>One field in which the printer differs from the document. Values are
    /// as the JSON has them: a number, true or false, a Logo, or null (no logo).</summary>
    public sealed class Difference
    {
        public string Field { get; internal set; }
        public object Current { get; internal set; }
        public object Desired { get; internal set; }

        public override string ToString() { return Field + ": " + Outcomes.Show(Current) + " -> " + Outcomes.Show(Desired); }
    }

    /// <summary>How the printer differs from a document; nothing was written.</summary>
    public sealed class DiffResult
    {
        public bool Differs { get; private set; }
        public IList<Difference> Changes { get; private set; }
        /// <summary>The library's object as it wrote it, the plan ("plan") included.</summary>
        public string Json { get; private set; }

        internal static DiffResult FromJson(string json)
        {
            IDictionary<string, object> members = JsonValues.ParseObject(json, "the library's diff");
            return new DiffResult
            {
                Json = json,
                Differs = JsonValues.Boolean(JsonValues.Member(members, "differs"), "differs"),
                Changes = JsonValues.Items(JsonValues.Member(members, "changes"), "changes")
                    .Select((item, i) => JsonValues.Object(item, "changes[" + i + "]"))
                    .Select((change, i) => new Difference
                    {
                        Field = JsonValues.Text(JsonValues.Member(change, "field"), "changes[" + i + "].field"),
                        Current = Outcomes.Value(JsonValues.Member(change, "current"), "changes[" + i + "].current"),
                        Desired = Outcomes.Value(JsonValues.Member(change, "desired"), "changes[" + i + "].desired"),
                    })
                    .ToList().AsReadOnly(),
            };
        }
    }
}
