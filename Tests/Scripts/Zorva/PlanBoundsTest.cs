using System.Collections.Generic;
using NUnit.Framework;
using qor;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The bounds on what the client will show, counted on the plan description before anything is
    /// installed or built: elements in one area and areas in one plan over all its levels, each
    /// refused with its count; at the bounds, or where a member is no list, the plan is taken.
    /// </summary>
    [TestFixture]
    public class PlanBoundsTest
    {
        int elementsBefore, areasBefore;

        [SetUp]
        public void SmallBounds()
        {
            elementsBefore = qorConfigurationCheck.MaxAreaElements;
            areasBefore = qorConfigurationCheck.MaxPlanAreas;
            qorConfigurationCheck.MaxAreaElements = 3;
            qorConfigurationCheck.MaxPlanAreas = 4;
        }

        [TearDown]
        public void DefaultBounds()
        {
            qorConfigurationCheck.MaxAreaElements = elementsBefore;
            qorConfigurationCheck.MaxPlanAreas = areasBefore;
        }

        // A level of areas, each with the given number of elements.
        static string Level(params int[] elements)
        {
            var areas = new List<string>();
            foreach (int count in elements)
            {
                var list = new List<string>();
                for (int i = 0; i < count; i++)
                    list.Add("{\"name\":\"e" + i + "\"}");
                areas.Add("{\"name\":\"a\",\"elements\":[" + string.Join(",", list.ToArray()) + "]}");
            }
            return "{\"name\":\"l\",\"areas\":[" + string.Join(",", areas.ToArray()) + "]}";
        }

        static string Plan(params string[] levels)
        {
            return "{\"name\":\"p\",\"levels\":[" + string.Join(",", levels) + "]}";
        }

        static string Description(params string[] plans)
        {
            return "{\"plans\":[" + string.Join(",", plans) + "]}";
        }

        [Test]
        public void EachBoundIsCountedWhereTheBuildCountsIt()
        {
            var cases = new[]
            {
                new { Text = Description(Plan(Level(3, 3), Level(0, 1))), Reason = (string)null },
                new { Text = Description(Plan(Level(1, 4))), Reason = "an area holds 4 elements, more than 3" },
                // Areas add up over the plan's levels, not per level.
                new { Text = Description(Plan(Level(1, 1, 1), Level(1, 1))), Reason = "a plan holds 5 areas, more than 4" },
                // Every plan is held to the bounds, not only the first.
                new { Text = Description(Plan(Level(1)), Plan(Level(1, 1, 1, 1, 1))), Reason = "a plan holds 5 areas, more than 4" },
                // Two plans of four areas each keep to the bound of one plan.
                new { Text = Description(Plan(Level(1, 1, 1, 1)), Plan(Level(2, 2), Level(3, 3))), Reason = (string)null },
                // What the build does not read as a list builds nothing and counts nothing.
                new { Text = "{\"plans\":[{\"levels\":{\"areas\":[1,2,3,4,5]}},{\"levels\":[{\"areas\":[{\"elements\":{\"a\":1,\"b\":2,\"c\":3,\"d\":4}}]}]}]}",
                      Reason = (string)null },
                new { Text = "{\"plans\":7}", Reason = (string)null },
                new { Text = "[]", Reason = (string)null },
            };
            for (int i = 0; i < cases.Length; i++)
                Assert.AreEqual(cases[i].Reason, qorConfigurationCheck.PlanSize(JSONText.Parse(cases[i].Text)), "case " + i);
        }
    }
}
